// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const shell = vi.hoisted(() => ({ inShell: false, invoke: vi.fn<(name: string, args: unknown) => Promise<unknown>>() }));
vi.mock('../../desktop/shell/host', () => ({ isDesktopShell: () => shell.inShell }));
vi.mock('../../desktop/shell/commands', () => ({ invokeCommand: shell.invoke }));

const { installLinkInterception, openExternal } = await import('./openExternal');

let windowOpen: ReturnType<typeof vi.fn>;

beforeEach(() => {
  shell.inShell = false;
  shell.invoke.mockReset();
  windowOpen = vi.fn();
  vi.stubGlobal('open', windowOpen);
});

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

describe('openExternal', () => {
  it('sends the trimmed address to the shell inside it', async () => {
    shell.inShell = true;
    shell.invoke.mockResolvedValue(null);
    await openExternal('  https://example.com/a?b=1  ');
    expect(shell.invoke).toHaveBeenCalledWith('open_external_url', { url: 'https://example.com/a?b=1' });
    expect(windowOpen).not.toHaveBeenCalled();
  });

  it('opens a new context without opener when the shell fails', async () => {
    shell.inShell = true;
    shell.invoke.mockRejectedValue('无法打开链接：boom');
    await openExternal('HTTP://Example.com');
    expect(windowOpen).toHaveBeenCalledWith('HTTP://Example.com', '_blank', 'noopener,noreferrer');
  });

  it('opens a new context without opener outside the shell', async () => {
    await openExternal('http://example.com');
    expect(shell.invoke).not.toHaveBeenCalled();
    expect(windowOpen).toHaveBeenCalledWith('http://example.com', '_blank', 'noopener,noreferrer');
  });

  it.each(['javascript:alert(1)', 'data:text/html,<script>1</script>', 'file:///etc/passwd', 'wexachat://app/x', '  ', 'ftp://e.com', 42, null])(
    'never sends %s anywhere',
    async (address) => {
      shell.inShell = true;
      await openExternal(address);
      shell.inShell = false;
      await openExternal(address);
      expect(shell.invoke).not.toHaveBeenCalled();
      expect(windowOpen).not.toHaveBeenCalled();
    },
  );
});

describe('installLinkInterception', () => {
  function clickOn(html: string, init: MouseEventInit = {}) {
    document.body.innerHTML = html;
    const target = document.querySelector('[data-target]') as HTMLElement;
    const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
    target.dispatchEvent(event);
    return event;
  }

  it('routes left clicks on web links in the shell and keeps the page where it is', async () => {
    shell.inShell = true;
    shell.invoke.mockResolvedValue(null);
    const remove = installLinkInterception(document);
    const event = clickOn('<a href=" https://example.com/x "><span data-target>go</span></a>');
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(shell.invoke).toHaveBeenCalledWith('open_external_url', { url: 'https://example.com/x' }));
    remove();
    shell.invoke.mockClear();
    expect(clickOn('<a href="https://example.com/y" data-target>go</a>').defaultPrevented).toBe(false);
    expect(shell.invoke).not.toHaveBeenCalled();
  });

  it.each<[string, string, MouseEventInit, boolean]>([
    ['an in-app link', '<a href="#settings" data-target>x</a>', {}, true],
    ['a javascript link', '<a href="javascript:alert(1)" data-target>x</a>', {}, true],
    ['a right click', '<a href="https://e.com" data-target>x</a>', { button: 2 }, true],
    ['outside the shell', '<a href="https://e.com" data-target>x</a>', {}, false],
  ])('leaves %s alone', (_, html, init, inShell) => {
    shell.inShell = inShell;
    const remove = installLinkInterception(document);
    expect(clickOn(html, init).defaultPrevented).toBe(false);
    expect(shell.invoke).not.toHaveBeenCalled();
    remove();
  });
});
