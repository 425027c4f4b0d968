#!/usr/bin/env python3
"""Puts the web page together into one file: page.html with page.css in its style
element and the module (with its WebAssembly inside) and the page's own script in its
script element, and a Content-Security-Policy that allows exactly those two and no
request out of the page.

The page's script is written as ES modules (page/*.js), one a job, that import what
they use from each other by name. A page opened from disk can load no module of its
own, so they are joined here into one classic script: each module becomes a function
that runs once, after those it imports from, and returns what it exports; an import
takes those names from the returned objects. So that this is all an import means, a
module may only import named functions and constants from a sibling
(import { a, b } from "./state.js"), export functions and constants it declares on the
line (export function f, export const c), and import nothing in a cycle; anything else
stops the build.

    make_page.py page.html page.css module.js index.html page/start.js page/state.js ...
"""

import base64
import hashlib
import os
import re
import sys

IMPORT = re.compile(r'^import \{([^}]*)\} from "\./([\w-]+)\.js";$')
EXPORT = re.compile(r"^export (?:async function\*?|function\*?|const|class) ([A-Za-z_$][\w$]*)")


def fail(message):
    sys.exit("make_page.py: " + message)


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


class Module:
    """One module's lines with its imports and exports taken out of them."""

    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.imports = []  # (module, [names])
        self.exports = []
        self.lines = []
        for number, line in enumerate(read(path).split("\n"), 1):
            where = "%s:%d" % (path, number)
            imported = IMPORT.match(line)
            if imported:
                names = [name.strip() for name in imported.group(1).split(",") if name.strip()]
                self.imports.append((imported.group(2), names))
                continue
            if re.match(r"^\s*import\b", line) or re.search(r"\bimport\s*\(", line):
                fail("%s: only import { names } from \"./module.js\" can be joined" % where)
            if line.startswith("export"):
                exported = EXPORT.match(line)
                if not exported:
                    fail("%s: only exported functions and constants can be joined" % where)
                self.exports.append(exported.group(1))
                line = line[len("export "):]
            self.lines.append(line)


def in_order(modules):
    """The modules, each after those it imports from."""
    by_name = {module.name: module for module in modules}
    ordered, visiting, done = [], set(), set()

    def visit(module, chain):
        if module.name in done:
            return
        if module.name in visiting:
            fail("the modules import in a cycle: " + " -> ".join(chain + [module.name]))
        visiting.add(module.name)
        for name, names in module.imports:
            if name not in by_name:
                fail("%s imports from %s.js, which is not given" % (module.path, name))
            missing = [n for n in names if n not in by_name[name].exports]
            if missing:
                fail("%s imports %s, which %s.js does not export" % (module.path, ", ".join(missing), name))
            visit(by_name[name], chain + [module.name])
        visiting.discard(module.name)
        done.add(module.name)
        ordered.append(module)

    for module in modules:
        visit(module, [])
    return ordered


def joined(paths):
    parts = ['"use strict";', "(() => {", "const modules = {};"]
    for module in in_order([Module(path) for path in paths]):
        parts.append("// %s" % os.path.basename(module.path))
        parts.append("modules[%r] = (() => {" % module.name)
        for name, names in module.imports:
            parts.append("const { %s } = modules[%r];" % (", ".join(names), name))
        parts.extend(module.lines)
        parts.append("return { %s };" % ", ".join(module.exports))
        parts.append("})();")
    parts.append("})();")
    return "\n".join(parts) + "\n"


def main():
    if len(sys.argv) < 6:
        fail("usage: make_page.py page.html page.css module.js index.html page/*.js")
    html_path, css_path, module_path, out_path = sys.argv[1:5]
    style = read(css_path)
    script = read(module_path) + "\n" + joined(sys.argv[5:])
    for name, text, end in (("style", style, "</style"), ("script", script, "</script")):
        if end in text.lower() or "<!--" in text:
            fail("the %s would end its element early" % name)
    # What the page may use: its own script and style, the WebAssembly compiled from
    # that script's bytes, pictures it draws itself, and the pages it makes, shown from
    # blob: addresses in a frame. Nothing may be fetched at all.
    policy = "; ".join([
        "default-src 'none'",
        "script-src " + digest(script) + " 'wasm-unsafe-eval'",
        "style-src " + digest(style),
        "img-src data: blob:",
        "frame-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = read(html_path)
    for mark, value in (("@CSP@", policy), ("@STYLE@", style), ("@SCRIPT@", script)):
        if page.count(mark) != 1:
            fail("%s must stand once in %s" % (mark, html_path))
        page = page.replace(mark, value)
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main()
