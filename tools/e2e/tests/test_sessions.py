"""The session kinds (pesan_e2e/sessions.py), each known by name without a test importing its
module first, and an unknown kind an error that names it."""
import pytest

from pesan_e2e.sessions import Session, SessionError, Sessions


@pytest.mark.parametrize("kind", Sessions.kinds)
def test_each_kind_is_a_session_of_that_kind(kind):
    found = Sessions.class_of(kind)
    assert issubclass(found, Session) and found.kind == kind, f"{kind}: {found} ({found.kind})"


def test_a_kind_unknown_is_an_error_that_names_it(record, tools):
    with pytest.raises(SessionError, match="no session of the kind xvfbb"):
        Sessions(record, tools).start("xvfbb")
