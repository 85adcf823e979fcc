"""The Linux program's controls: each one's name in the window's layout (as skin_check layout
prints it) beside the accessible name by which a screen reader, and the tests, find it."""

ACCESSIBLE_NAMES = {
    "TxtPesan": "Pesan",
    "TxtWaktu": "Waktu",
    "TbStart": "Start",
    "Label1": "Close",
}

# The window's own, the title its picture draws; its caption, "Form1", is the system's.
WINDOW_NAME = "Alarm Pesan"
