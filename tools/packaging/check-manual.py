#!/usr/bin/python3
"""Checks a bundle's manual: BUNDLE/Contents/Resources/documentation/index.html exists, names the version,
and every picture or local link it references exists inside the documentation folder.
Usage: check-manual.py BUNDLE VERSION
"""
import html.parser
import pathlib
import sys
import urllib.parse


class References(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.references = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if (tag, name) in (("img", "src"), ("a", "href"), ("link", "href"), ("source", "src")) and value:
                self.references.append(value)


def main():
    bundle, version = pathlib.Path(sys.argv[1]), sys.argv[2]
    folder = bundle / "Contents" / "Resources" / "documentation"
    index = folder / "index.html"
    if not index.is_file():
        sys.exit(f"{index} is missing")
    text = index.read_text(encoding="utf-8")
    problems = []
    if f"<title>Parlotta {version} manual</title>" not in text:
        problems.append(f"the manual's title does not name version {version}")
    finder = References()
    finder.feed(text)
    pictures = 0
    for reference in finder.references:
        parts = urllib.parse.urlsplit(reference)
        if parts.scheme or parts.netloc or not parts.path:
            continue  # a web address or a link within the page
        target = (folder / urllib.parse.unquote(parts.path)).resolve()
        if folder.resolve() not in target.parents or not target.is_file():
            problems.append(f"index.html references {reference}, which is not in the documentation folder")
        pictures += reference.startswith("pictures/")
    if pictures == 0:
        problems.append("index.html shows no pictures")
    for problem in problems:
        print(problem)
    print(f"{index}: {len(finder.references)} references, {pictures} pictures")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
