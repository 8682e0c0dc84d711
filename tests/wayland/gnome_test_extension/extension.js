// The test session's own extension: the tests read window places and stacking, and close
// windows, through the shell's Eval interface, which only an unsafe session serves; and a
// desktop that starts in the overview would cover every window.
const Main = imports.ui.main;

class Extension {
  enable() {
    global.context.unsafe_mode = true;
    if (Main.layoutManager._startingUp) {
      this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    } else {
      Main.overview.hide();
    }
  }

  disable() {
    if (this._startup) {
      Main.layoutManager.disconnect(this._startup);
      this._startup = null;
    }
  }
}

function init() {
  return new Extension();
}
