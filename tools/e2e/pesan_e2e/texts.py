"""Texts for the fields: the long pastes, beside what a field of 32,767 UTF-16 units keeps of
each, cut where a whole character ends."""
import pathlib

WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
FACES = "\U0001F600\U0001F389\U0001F680\U0001F30D\U0001F408"
FIELD_UNITS = 32767


def words_text(size):
    """That many bytes of ordinary words on one line ("lorem12 ipsum13 ..."), the last one cut
    where the count ends."""
    parts, total, index = [], 0, 0
    while total < size:
        word = f"{WORDS[index % len(WORDS)]}{index} "[:size - total]
        parts.append(word)
        total += len(word)
        index += 1
    return "".join(parts)


def emoji_text(count):
    """COUNT emoji of five faces in turn, each two UTF-16 units."""
    return "".join(FACES[index % len(FACES)] for index in range(count))


def utf16_units(text):
    return len(text.encode("utf-16-le")) // 2


def summary(data: bytes):
    """Its length in UTF-16 units and its last three characters, for a failure's message."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        return "not UTF-8 text"
    ending = " ".join(f"U+{ord(character):04X}" for character in text[-3:])
    return f"{utf16_units(text)} units, ending with {ending}"


def long_texts(folder: pathlib.Path):
    """words.txt, a mebibyte of words, and words-kept.txt; emoji.txt, 20,000 emoji (40,000
    units), and emoji-kept.txt: {name: (pasted path, kept path)}."""
    folder.mkdir(parents=True, exist_ok=True)
    # 16,383 emoji are 32,766 units; the next would end on the limit's far side.
    texts = {"words": (words_text(1048576), words_text(FIELD_UNITS)),
             "emoji": (emoji_text(20000), emoji_text(16383))}
    paths = {}
    for name, (pasted, kept) in texts.items():
        assert utf16_units(kept) in (FIELD_UNITS - 1, FIELD_UNITS), (
            f"the test's own {name} are wrong")
        (folder / f"{name}.txt").write_text(pasted, encoding="utf-8")
        (folder / f"{name}-kept.txt").write_text(kept, encoding="utf-8")
        paths[name] = (folder / f"{name}.txt", folder / f"{name}-kept.txt")
    assert utf16_units(texts["emoji"][0]) == 40000, "the test's own emoji are wrong"
    return paths
