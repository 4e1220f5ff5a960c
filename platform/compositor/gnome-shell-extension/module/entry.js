
export default class TiboPointerExtension extends Extension {
    enable() {
        this._reporter = new PointerReporter();
    }

    disable() {
        this._reporter.destroy();
        this._reporter = null;
    }
}
