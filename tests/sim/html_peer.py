#!/usr/bin/python3
"""Reads the HTML body of a mail with python's html.parser and prints its lines as JSON, for the mail tests.

usage: html_peer.py FILE
  a JSON array with one entry per line as a reader lays the body out: text up to a line break, or a block (div);
  each line is [alignment, [[text, {CSS property: value}], ...]], the alignment "left" unless the block's style names
  another, and null for an empty line. A run's properties are those of its span over those of the body element.
"""
import html
import html.parser
import json
import sys


def declarations(style):
    found = {}
    for declaration in (style or "").split(";"):
        name, colon, value = declaration.partition(":")
        if colon:
            found[name.strip()] = value.strip()
    return found


class Lines(html.parser.HTMLParser):
    def __init__(self):
        # References apart, so that a line end written as one is text, and a line end of the source is not.
        super().__init__(convert_charrefs=False)
        self.lines = []
        self.body = {}
        self.block = None  # the alignment of the block being read
        self.runs = []
        self.span = None

    def end_line(self):
        alignment = self.block or "left"
        self.lines.append([alignment if self.runs else None, self.runs])
        self.runs = []

    def handle_starttag(self, tag, attrs):
        style = declarations(dict(attrs).get("style"))
        if tag == "body":
            self.body = style
        elif tag == "div":
            if self.runs:
                self.end_line()
            self.block = style.get("text-align", "left")
        elif tag == "span":
            self.span = style
        elif tag == "br":
            self.end_line()

    def handle_endtag(self, tag):
        if tag == "div":
            if self.runs:
                self.end_line()
            self.block = None
        elif tag == "span":
            self.span = None

    def handle_data(self, data):
        # Line ends in the source only lay the markup out.
        self.text(data.replace("\n", ""))

    def handle_entityref(self, name):
        self.text(html.unescape("&" + name + ";"))

    def handle_charref(self, name):
        self.text(html.unescape("&#" + name + ";"))

    def text(self, text):
        if not text:
            return
        style = dict(self.body, **(self.span or {}))
        if self.runs and self.runs[-1][1] == style:
            self.runs[-1][0] += text
        else:
            self.runs.append([text, style])


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        parser = Lines()
        parser.feed(source.read())
        parser.close()
    json.dump(parser.lines, sys.stdout)


if __name__ == "__main__":
    main()
