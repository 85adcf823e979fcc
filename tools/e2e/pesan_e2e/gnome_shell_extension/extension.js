// The tests read the shell's own lists (dash, switcher, overview) through org.gnome.Shell.Eval,
// which answers only in unsafe mode.
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
