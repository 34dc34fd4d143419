import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { linkableAddress } from './links';
import { openExternal } from './openExternal';

interface ExternalLinkProps {
  href: string;
  children: ReactNode;
  className?: string;
  title?: string;
  /** Only styles built by this module (validated colours), never a style taken from a message. */
  style?: CSSProperties;
}

/**
 * A web link that always leaves the interface through `openExternal` and never selects the row.
 * Anything that is not an absolute http(s) address is drawn as its text only.
 */
export function ExternalLink({ href, children, className, title, style }: ExternalLinkProps) {
  const address = linkableAddress(href);
  if (!address) {
    return (
      <span className={className} style={style}>
        {children}
      </span>
    );
  }
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    event.stopPropagation();
    // The document-level interception may already have routed this click.
    if (event.nativeEvent.defaultPrevented) return;
    event.preventDefault();
    void openExternal(address);
  };
  return (
    <a
      className={['wx-msg-link', className].filter(Boolean).join(' ')}
      href={address}
      target="_blank"
      rel="noopener noreferrer"
      title={title}
      style={style}
      onClick={onClick}
    >
      {children}
    </a>
  );
}
