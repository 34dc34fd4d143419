// Replaces the page's Notification with one that posts desktop notifications through the shell.
// This file is a function expression: the shell calls it with the permission the desktop
// reported when the page loaded ("granted", "denied" or "prompt").
((initialPermission) => {
  'use strict';
  const bridge = window.__WEXACHAT__;
  if (!bridge) return;
  const toPagePermission = (answer) => (answer === 'granted' || answer === 'denied' ? answer : 'default');
  let permission = toPagePermission(initialPermission);

  class Notification extends EventTarget {
    #title;
    #options;
    #closed = false;

    constructor(title, options) {
      super();
      if (arguments.length === 0) {
        throw new TypeError("Failed to construct 'Notification': 1 argument required, but only 0 present.");
      }
      const given = options == null ? {} : options;
      this.#title = String(title);
      this.#options = {
        body: given.body === undefined ? '' : String(given.body),
        tag: given.tag === undefined ? '' : String(given.tag),
        icon: given.icon === undefined ? '' : String(given.icon),
        lang: given.lang === undefined ? '' : String(given.lang),
        dir: given.dir === undefined ? 'auto' : String(given.dir),
        silent: given.silent === undefined ? null : Boolean(given.silent),
        requireInteraction: Boolean(given.requireInteraction),
        data: given.data === undefined ? null : given.data,
      };
      this.onclick = null;
      this.onshow = null;
      this.onerror = null;
      this.onclose = null;
      if (permission !== 'granted') {
        queueMicrotask(() => this.#fire('error'));
        return;
      }
      bridge.notification.send({ title: this.#title, body: this.#options.body }).then(
        () => this.#fire('show'),
        () => this.#fire('error'),
      );
    }

    get title() { return this.#title; }
    get body() { return this.#options.body; }
    get tag() { return this.#options.tag; }
    get icon() { return this.#options.icon; }
    get lang() { return this.#options.lang; }
    get dir() { return this.#options.dir; }
    get silent() { return this.#options.silent; }
    get requireInteraction() { return this.#options.requireInteraction; }
    get data() { return this.#options.data; }

    close() {
      if (this.#closed) return;
      this.#closed = true;
      queueMicrotask(() => this.#fire('close'));
    }

    #fire(type) {
      const event = new Event(type);
      const handler = this['on' + type];
      if (typeof handler === 'function') {
        try { handler.call(this, event); } catch (error) { setTimeout(() => { throw error; }); }
      }
      this.dispatchEvent(event);
    }

    static get permission() { return permission; }
    static get maxActions() { return 0; }

    static requestPermission(callback) {
      return bridge.notification.requestPermission().then(
        (answer) => toPagePermission(answer),
        () => 'default',
      ).then((answer) => {
        permission = answer;
        if (typeof callback === 'function') callback(answer);
        return answer;
      });
    }
  }

  Object.defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    enumerable: false,
    configurable: true,
  });
})
