// The shell's bridge object, window.__WEXACHAT__, placed on the page before any page script runs.
// Calls go to the shell as JSON text {id, cmd|op, args}; the shell answers through _receive,
// sends events through _emit and focus changes through _focus. See ui/desktop/shell/README.md.
(() => {
  'use strict';
  if (window.__WEXACHAT__) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.wexachat;
  if (!channel) return;

  // Captured now, so page code that later replaces these globals cannot disturb the bridge.
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const report = (error) => setTimeout(() => { throw error; });

  const pending = new Map();
  const listeners = new Map();
  const focusListeners = new Set();
  // Ids carry a per-load prefix: an answer that arrives after a reload (a long download, say)
  // must not settle a call of the new page that happens to have the same number.
  const session = Math.random().toString(36).slice(2, 10);
  let nextId = 1;

  const send = (kind, name, args) =>
    new Promise((resolve, reject) => {
      const id = session + ':' + nextId++;
      let text;
      try {
        text = stringify({ id, [kind]: String(name), args: args === undefined ? {} : args });
      } catch (error) {
        reject('桌面命令的参数无法发送给桌面端');
        return;
      }
      pending.set(id, { resolve, reject });
      try {
        post(text);
      } catch (error) {
        pending.delete(id);
        reject('桌面命令无法发送给桌面端');
      }
    });

  const op = (name, args) => send('op', name, args);

  const subscribe = (set, callback) => {
    if (typeof callback !== 'function') throw new TypeError('callback must be a function');
    const entry = { callback };
    set.add(entry);
    return () => { set.delete(entry); };
  };

  const bridge = {
    invoke: (name, args) => send('cmd', name, args),
    listen(event, callback) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      return subscribe(listeners.get(name), callback);
    },
    window: Object.freeze({
      startDragging: () => op('window.start_dragging'),
      minimize: () => op('window.minimize'),
      toggleMaximize: () => op('window.toggle_maximize'),
      close: () => op('window.close'),
      isFocused: () => op('window.is_focused'),
      requestUserAttention: () => op('window.request_user_attention'),
      onFocusChanged: (callback) => subscribe(focusListeners, callback),
    }),
    notification: Object.freeze({
      isPermissionGranted: () => op('notification.is_permission_granted'),
      requestPermission: () => op('notification.request_permission'),
      send: (options) => op('notification.send', options),
    }),
    _receive(reply) {
      const entry = reply && pending.get(reply.id);
      if (!entry) return;
      pending.delete(reply.id);
      if (reply.ok) entry.resolve(reply.value);
      else entry.reject(reply.error);
    },
    _emit(event, payload) {
      for (const { callback } of [...(listeners.get(event) || [])]) {
        try { callback(payload); } catch (error) { report(error); }
      }
    },
    _focus(focused) {
      for (const { callback } of [...focusListeners]) {
        try { callback(focused); } catch (error) { report(error); }
      }
    },
  };

  Object.defineProperty(window, '__WEXACHAT__', {
    value: Object.freeze(bridge),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
