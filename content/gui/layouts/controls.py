"""The match's controls as keymapgen writes them from the default key maps
(controls.txt: the row's actions joined by '_', the keyboard's key names and
the pad's controls, tab-separated): one row per control with the text keys of
its label, its keys and its pad controls. The controls picture shows the rows
in the game's language; the README's table is the same rows in English."""

ARROWS = ["Up", "Down", "Left", "Right"]


def read_rows(path):
    """[(label key, [key text keys], [pad text keys])] in the file's order."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            actions, keys, pad = line.split("\t")
            keys, pad = keys.split(" "), pad.split(" ")
            if sorted(keys) == sorted(ARROWS):
                key_texts = ["ctl_keys_arrows"]
            else:
                key_texts = ["INPUT_BUTTON_" + k for k in keys]
            if all(p.startswith("axis") for p in pad):
                pad_texts = ["ctl_pad_stick"]
            elif all(p.startswith("dpad") for p in pad):
                pad_texts = ["ctl_pad_dpad"]
            else:
                pad_texts = ["ctl_pad_" + p for p in pad]
            rows.append(("ctl_" + actions, key_texts, pad_texts))
    return rows


def caption(keys):
    """A cell's caption: its text keys in brackets, ' / ' between them."""
    return " / ".join("[%s]" % k for k in keys)
