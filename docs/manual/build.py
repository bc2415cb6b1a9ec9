#!/usr/bin/python3
"""Builds the manual: docs/manual/index.md to OUT/index.html with its pictures in OUT/pictures.

Usage: build.py --version X.Y.Z --out DIR [--factory-presets FactoryPresetTable.h] [--parameters ParameterIds.h]

"{{version}}" in the text becomes the version. With --factory-presets, the manual's table of factory presets
must name exactly the presets of the plug-in's factory table, in its order, or the build stops. With
--parameters, the controls table must give each number-valued parameter's range, step and default, and each
choice's values and default, as the plug-in's parameter definitions have them. Picture paths are relative to the Markdown file; each picture
is copied to OUT/pictures under its own name, so the folder carries exactly the pictures the page shows.
A picture that does not exist, or two pictures of one name, stop the build.
"""
import argparse
import html.parser
import pathlib
import re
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


def check_factory_presets(text, table_header):
    """Stops when the rows of the manual's "| Preset |" table differ from the factory table's names."""
    source = pathlib.Path(table_header).read_text(encoding="utf-8")
    factory = re.findall(r'^\s*\{ "([^"]+)",', source, flags=re.MULTILINE)
    section = text.split("| Preset |", 1)[1].split("\n\n", 1)[0]
    manual = re.findall(r"^\| ([^|]+?) \|", section, flags=re.MULTILINE)
    if not factory or manual != factory:
        missing = [name for name in factory if name not in manual]
        extra = [name for name in manual if name not in factory]
        sys.exit(f"build.py: the manual's factory presets differ from {table_header}: missing {missing}, "
                 f"not in the plug-in {extra}" + ("" if missing or extra else ", or in another order"))


def check_parameters(text, definitions_header):
    """Stops when a row of the controls table (the one whose last column is the `id`) disagrees with the
    parameter definitions: "minimum to maximum unit (steps of step unit)" and the default, or for a choice its
    values and the default's."""
    source = pathlib.Path(definitions_header).read_text(encoding="utf-8")
    constants = dict(re.findall(r"inline constexpr float (\w+) = ([-\d.]+)f;", source))
    number = r"[-+]?\d+(?:\.\d+)?"
    rows = {row[-1].strip("` "): row for row in
            ([cell.strip() for cell in line.strip("|").split("|")] for line in text.splitlines()
             if line.startswith("| ") and line.rstrip().endswith("` |"))}
    problems = []
    for entry in re.findall(r"^\s*\{ ParameterIds::(\w+),\s*\"[^\"]*\",\s*ParameterKind::(\w+),(.*)\},?$",
                            source, flags=re.MULTILINE):
        identifier, kind, rest = entry
        values = [constants.get(v.split("::")[-1], v.rstrip("f")) for v in re.findall(r"[\w:.+-]+", rest)]
        if kind == "onOff":
            continue
        if identifier not in rows:
            problems.append(f"the controls table has no row for {identifier}")
            continue
        stated_range = [float(v) for v in re.findall(number, rows[identifier][1])]
        stated_default = [float(v) for v in re.findall(number, rows[identifier][2])][:1]
        minimum, maximum, step, default = (float(v) for v in values[:4])
        if kind == "choice":
            choices = [float(v) for v in re.search(r'"([^"]*)"', rest).group(1).split()]
            expected_range, expected_default = choices, [choices[int(default)]]
        else:
            expected_range, expected_default = [minimum, maximum, step], [default]
        if stated_range != expected_range or stated_default != expected_default:
            problems.append(f"{identifier}: the manual says {stated_range}, default {stated_default}; the plug-in "
                            f"has {expected_range}, default {expected_default}")
    if problems:
        sys.exit("build.py: " + "; ".join(problems))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--factory-presets")
    parser.add_argument("--parameters")
    args = parser.parse_args()

    text = (here / "index.md").read_text(encoding="utf-8").replace("{{version}}", args.version)
    if args.factory_presets:
        check_factory_presets(text, args.factory_presets)
    if args.parameters:
        check_parameters(text, args.parameters)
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
