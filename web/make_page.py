#!/usr/bin/env python3
"""Puts the web page together into one file: page.html with page.css in its style
element and the module (with its WebAssembly inside) and page.js in its script
element, and a Content-Security-Policy that allows exactly those two and no request
out of the page.

    make_page.py page.html page.css page.js module.js index.html
"""

import base64
import hashlib
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def main():
    html_path, css_path, page_path, module_path, out_path = sys.argv[1:]
    read = lambda path: open(path, encoding="utf-8").read()
    style = read(css_path)
    script = read(module_path) + "\n" + read(page_path)
    for name, text, end in (("style", style, "</style"), ("script", script, "</script")):
        if end in text.lower() or "<!--" in text:
            sys.exit("make_page.py: the %s would end its element early" % name)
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
            sys.exit("make_page.py: %s must stand once in %s" % (mark, html_path))
        page = page.replace(mark, value)
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)


if __name__ == "__main__":
    main()
