"""The controls' accessible names (pesan_e2e/controls.py), read from the program's header: every
control of the layout and the window have one, and a name the harness cannot read, or a control
the header does not name, is an error that says where, never a name missing from a test."""
import pytest

from pesan_e2e import controls


def test_the_header_names_the_window_and_every_control_of_the_layout(skin):
    laid_out = set(skin.layout()) - {"FmPesan"}
    assert set(controls.ACCESSIBLE_NAMES) == laid_out, (
        f"{controls.HEADER} names {sorted(controls.ACCESSIBLE_NAMES)}, the layout has "
        f"{sorted(laid_out)}")
    named = [controls.WINDOW_NAME, *controls.ACCESSIBLE_NAMES.values()]
    assert all(named) and len(set(named)) == len(named), f"names empty or shared: {named}"


READ = {
    "two_names": ('inline constexpr std::string_view kFmPesan = "Alarm Pesan";\n'
                  '// a comment\n'
                  '  inline constexpr std::string_view kTbStart = "Start";  \n',
                  {"FmPesan": "Alarm Pesan", "TbStart": "Start"}),
    "none": ("namespace pesan::accessible_name {}\n", {}),
}


@pytest.mark.parametrize("text, names", READ.values(), ids=READ.keys())
def test_the_declarations_are_read(text, names):
    assert controls.read(text, "names.h") == names


UNREAD = {
    "braces": 'inline constexpr std::string_view kTbStart{"Start"};',
    "escape": r'inline constexpr std::string_view kTbStart = "St\"art";',
    "prefixed": 'inline constexpr std::string_view kTbStart = u8"Start";',
    "two_lines": 'inline constexpr std::string_view kTbStart =\n    "Start";',
}


@pytest.mark.parametrize("text", UNREAD.values(), ids=UNREAD.keys())
def test_a_declaration_in_another_form_is_an_error_at_its_line(text):
    with pytest.raises(ValueError, match=r"names\.h:1: cannot read the name"):
        controls.read(f"{text}\n", "names.h")


def test_a_control_the_header_does_not_name_is_an_error_that_says_so():
    names = controls.read('inline constexpr std::string_view kTxtPesan = "Pesan";\n', "names.h")
    with pytest.raises(KeyError, match="names.h names no kTbStart"):
        names["TbStart"]
