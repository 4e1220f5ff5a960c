// Tells every Tibo that asks where the pointer is, while it moves: in a Wayland session only the
// shell knows that over every window. A Tibo calls Listen; each new position then reaches it as
// a call of Moved on its own object, until it leaves the bus.
/* exported init */
const {Gio, GLib} = imports.gi;
const PointerWatcher = imports.ui.pointerWatcher;

const OBJECT_PATH = '/org/example/Tibo/Pointer';
const INTERFACE = 'org.example.Tibo.Pointer';
const LISTENER_INTERFACE = 'org.example.Tibo.PointerListener';
// How often the shell looks at the pointer while the user is active; it stops looking once the
// user has been idle for a second.
const LOOK_INTERVAL_MS = 10;

const INTERFACE_XML = `<node><interface name="${INTERFACE}">
  <method name="Listen"/>
  <method name="Position"><arg type="i" direction="out"/><arg type="i" direction="out"/></method>
</interface></node>`;

class PointerReporter {
    constructor() {
        this._listeners = new Map(); // a listener's unique bus name -> its name watch
        this._watch = null;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
    }

    destroy() {
        for (const id of this._listeners.values())
            Gio.bus_unwatch_name(id);
        this._listeners.clear();
        this._update();
        this._object.unexport();
    }

    ListenAsync(_params, invocation) {
        const sender = invocation.get_sender();
        if (!this._listeners.has(sender)) {
            this._listeners.set(sender, Gio.bus_watch_name_on_connection(Gio.DBus.session,
                sender, Gio.BusNameWatcherFlags.NONE, null, () => this._drop(sender)));
            this._update();
        }
        invocation.return_value(null);
    }

    Position() {
        return global.get_pointer().slice(0, 2);
    }

    _drop(sender) {
        const id = this._listeners.get(sender);
        if (id === undefined)
            return;
        this._listeners.delete(sender);
        Gio.bus_unwatch_name(id);
        this._update();
    }

    // The pointer is watched only while someone listens.
    _update() {
        if (this._listeners.size > 0 && !this._watch) {
            this._watch = PointerWatcher.getPointerWatcher().addWatch(LOOK_INTERVAL_MS,
                (x, y) => this._tell(x, y));
        } else if (this._listeners.size === 0 && this._watch) {
            this._watch.remove();
            this._watch = null;
        }
    }

    _tell(x, y) {
        const position = new GLib.Variant('(ii)', [x, y]);
        for (const listener of this._listeners.keys()) {
            const message = Gio.DBusMessage.new_method_call(listener, OBJECT_PATH,
                LISTENER_INTERFACE, 'Moved');
            message.set_body(position);
            message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED);
            Gio.DBus.session.send_message(message, Gio.DBusSendMessageFlags.NONE);
        }
    }
}

class Extension {
    enable() {
        this._reporter = new PointerReporter();
    }

    disable() {
        this._reporter.destroy();
        this._reporter = null;
    }
}

function init() {
    return new Extension();
}
