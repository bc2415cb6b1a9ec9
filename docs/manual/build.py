#!/usr/bin/python3
"""Builds the manual: docs/manual/index.md to OUT/index.html with its pictures in OUT/pictures.

Usage: build.py --version X.Y.Z --out DIR

"{{version}}" in the text becomes the version. Picture paths are relative to the Markdown file; each picture
is copied to OUT/pictures under its own name, so the folder carries exactly the pictures the page shows.
A picture that does not exist, or two pictures of one name, stop the build.
"""
import argparse
import html.parser
import pathlib
import shutil
import sys

import markdown

here = pathlib.Path(__file__).resolve().parent


class ImageSources(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.sources = []

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.sources.extend(value for name, value in attrs if name == "src")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()

    text = (here / "index.md").read_text(encoding="utf-8").replace("{{version}}", args.version)
    body = markdown.markdown(text, extensions=["tables", "toc", "attr_list", "fenced_code", "md_in_html"],
                             extension_configs={"toc": {"permalink": False}})

    finder = ImageSources()
    finder.feed(body)
    pictures = {}
    for source in dict.fromkeys(finder.sources):
        path = (here / source).resolve()
        if not path.is_file():
            sys.exit(f"build.py: the manual shows {source}, which does not exist")
        target = "pictures/" + path.name
        if target in pictures.values():
            sys.exit(f"build.py: two pictures are named {path.name}")
        pictures[source] = target
        body = body.replace(f'src="{source}"', f'src="{target}"')

    page = (here / "template.html").read_text(encoding="utf-8")
    page = page.replace("{{style}}", (here / "style.css").read_text(encoding="utf-8"))
    page = page.replace("{{version}}", args.version).replace("{{body}}", body)

    if args.out.exists():
        shutil.rmtree(args.out)
    (args.out / "pictures").mkdir(parents=True)
    for source, target in pictures.items():
        shutil.copyfile(here / source, args.out / target)
    (args.out / "index.html").write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
