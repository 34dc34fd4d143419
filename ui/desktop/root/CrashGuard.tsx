import { Component, type ErrorInfo, type ReactNode } from 'react';
import './crashGuard.css';

interface CrashGuardProps {
  children: ReactNode;
  /** Offers "重新加载" (only where a reload of the page is acceptable). */
  allowReload?: boolean;
  /** Offers "关闭" (never at the root). */
  onClose?: () => void;
}

interface CrashGuardState {
  error: unknown;
  failed: boolean;
}

function errorMessage(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  try {
    return String(error);
  } catch {
    return '未知错误';
  }
}

/** Catches rendering failures below it and shows a card instead of a blank window. */
export class CrashGuard extends Component<CrashGuardProps, CrashGuardState> {
  state: CrashGuardState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): CrashGuardState {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('[WexaChat] UI crashed', error, info.componentStack);
  }

  private retry = () => this.setState({ error: null, failed: false });

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="wc-crash" role="alertdialog" aria-labelledby="wc-crash-title" data-window-action="">
        <div className="wc-crash-card">
          <h2 id="wc-crash-title">WexaChat 出了点问题</h2>
          <p>界面遇到错误已暂停，你的消息不会丢失。可以先重试，还不行请截图反馈给我们。</p>
          <pre className="wc-crash-error">{errorMessage(this.state.error)}</pre>
          <div className="wc-crash-actions">
            {this.props.onClose && (
              <button type="button" className="wc-button" onClick={this.props.onClose}>
                关闭
              </button>
            )}
            {this.props.allowReload && (
              <button type="button" className="wc-button" onClick={() => window.location.reload()}>
                重新加载
              </button>
            )}
            <button type="button" className="wc-button wc-button-primary" onClick={this.retry}>
              重试
            </button>
          </div>
        </div>
      </div>
    );
  }
}
