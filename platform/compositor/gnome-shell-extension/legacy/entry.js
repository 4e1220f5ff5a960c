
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
