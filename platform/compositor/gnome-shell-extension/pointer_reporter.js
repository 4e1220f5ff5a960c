// Tells every Tibo that asks where the pointer is, while it moves: in a Wayland session only the
// shell knows that over every window. A Tibo calls Listen; each new position then reaches it as
// a call of Moved on its own object, until it leaves the bus. A Tibo also names the X windows
// that the pointer passes through (its desktop cat's): mutter 43 applies an X window's input
// shape to its surface only at the first commit after the shape changed, and at every other
// commit lets the whole surface take the pointer, so the shell skips those windows' surfaces.
// The build puts the imports of the shell's form before it, and its entry point after it.

const OBJECT_PATH = '/org/example/Tibo/Pointer';
const INTERFACE = 'org.example.Tibo.Pointer';
const LISTENER_INTERFACE = 'org.example.Tibo.PointerListener';
// How often the shell looks at the pointer while the user is active; it stops looking once the
// user has been idle for a second.
const LOOK_INTERVAL_MS = 10;

const INTERFACE_XML = `<node><interface name="${INTERFACE}">
  <method name="Listen"/>
  <method name="Position"><arg type="i" direction="out"/><arg type="i" direction="out"/></method>
  <method name="LetPointerThrough"><arg name="window" type="u" direction="in"/></method>
</interface></node>`;

// The X window of a window of XWayland's; undefined for a Wayland client's. Mutter 43 tells it
// only in the window's description ("0x400002").
function xWindowOf(window) {
    if (window.get_client_type() !== Meta.WindowClientType.X11)
        return undefined;
    if (typeof window.get_xwindow === 'function')
        return window.get_xwindow();
    const id = parseInt(window.get_description(), 16);
    return Number.isNaN(id) ? undefined : id;
}

// Keeps the pointer from stopping at a window's surfaces, which XWayland replaces while the
// window lives, until it is let go or the window goes.
class PointerPassage {
    constructor(actor) {
        this._actor = actor;
        this._update = actor.connect('notify::first-child', () => this._skip(false));
        this._destroy = actor.connect('destroy', () => {
            this._actor = null;
        });
        this._skip(false);
    }

    get actor() {
        return this._actor;
    }

    release() {
        if (!this._actor)
            return;
        this._actor.disconnect(this._update);
        this._actor.disconnect(this._destroy);
        this._skip(true);
        this._actor = null;
    }

    _skip(reactive) {
        for (const surface of this._actor.get_children())
            surface.reactive = reactive;
    }
}

class PointerReporter {
    constructor() {
        // A Tibo's unique bus name -> {watch: its name watch, listens, windows: X window ids}.
        this._clients = new Map();
        this._passages = new Map(); // an X window id -> its PointerPassage while it shows
        this._watch = null;
        this._windowCreated = global.display.connect('window-created',
            (_display, window) => this._pass(window));
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
    }

    destroy() {
        for (const sender of [...this._clients.keys()])
            this._drop(sender);
        global.display.disconnect(this._windowCreated);
        this._object.unexport();
    }

    ListenAsync(_params, invocation) {
        this._client(invocation.get_sender()).listens = true;
        this._update();
        invocation.return_value(null);
    }

    Position() {
        return global.get_pointer().slice(0, 2);
    }

    LetPointerThroughAsync([window], invocation) {
        this._client(invocation.get_sender()).windows.add(window);
        for (const actor of global.get_window_actors())
            this._pass(actor.meta_window);
        invocation.return_value(null);
    }

    _client(sender) {
        let client = this._clients.get(sender);
        if (!client) {
            client = {listens: false, windows: new Set()};
            client.watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, sender,
                Gio.BusNameWatcherFlags.NONE, null, () => this._drop(sender));
            this._clients.set(sender, client);
        }
        return client;
    }

    _drop(sender) {
        const client = this._clients.get(sender);
        if (!client)
            return;
        this._clients.delete(sender);
        Gio.bus_unwatch_name(client.watch);
        for (const window of client.windows) {
            this._passages.get(window)?.release();
            this._passages.delete(window);
        }
        this._update();
    }

    // A window a Tibo named, as it shows.
    _pass(window) {
        const id = xWindowOf(window);
        const actor = window.get_compositor_private();
        if (id === undefined || !actor || this._passages.get(id)?.actor === actor)
            return;
        if (![...this._clients.values()].some(client => client.windows.has(id)))
            return;
        this._passages.get(id)?.release(); // a window of that id gone before
        this._passages.set(id, new PointerPassage(actor));
    }

    // The pointer is watched only while someone listens.
    _update() {
        const listeners = [...this._clients.values()].filter(client => client.listens);
        if (listeners.length > 0 && !this._watch) {
            this._watch = PointerWatcher.getPointerWatcher().addWatch(LOOK_INTERVAL_MS,
                (x, y) => this._tell(x, y));
        } else if (listeners.length === 0 && this._watch) {
            this._watch.remove();
            this._watch = null;
        }
    }

    _tell(x, y) {
        const position = new GLib.Variant('(ii)', [x, y]);
        for (const [listener, client] of this._clients) {
            if (!client.listens)
                continue;
            const message = Gio.DBusMessage.new_method_call(listener, OBJECT_PATH,
                LISTENER_INTERFACE, 'Moved');
            message.set_body(position);
            message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED);
            Gio.DBus.session.send_message(message, Gio.DBusSendMessageFlags.NONE);
        }
    }
}
