#!/usr/bin/env python3
"""Serves a folder as a static web host does, gzip included (docs/web.md, "Serving the game").

A browser that accepts gzip gets each compressible file compressed (Content-Encoding: gzip, Vary:
Accept-Encoding), as real static hosts send them; everything else is Python's own static server
(types, "not modified" answers, directory listings). A compressed copy is made once per version of
a file (its size and time) and kept in memory; a file that gzip does not make smaller (PNGs, the
sprite packs) goes as it is.

    serve_site.py PORT --directory DIR [--bind ADDRESS]
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import os
import threading

# What gzip shrinks: the code, the page and the game's files. Pictures are compressed already.
COMPRESSIBLE = {'.wasm', '.js', '.html', '.data', '.json', '.webmanifest', '.css', '.svg', '.txt', '.play'}
_cache = {}
_cache_lock = threading.Lock()


def gzipped(path, stat):
    """The file's gzip bytes, or None when compressing does not make it smaller."""
    key = (path, stat.st_size, stat.st_mtime_ns)
    with _cache_lock:
        if key in _cache:
            return _cache[key]
    with open(path, 'rb') as f:
        raw = f.read()
    packed = gzip.compress(raw, compresslevel=9, mtime=0)
    result = packed if len(packed) < len(raw) * 0.95 else None
    with _cache_lock:
        _cache[key] = result
    return result


def accepts_gzip(header):
    for part in (header or '').split(','):
        fields = part.strip().split(';')
        if fields[0].strip().lower() in ('gzip', '*'):
            q = [f.strip() for f in fields[1:] if f.strip().startswith('q=')]
            try:
                if q and float(q[0][2:]) == 0:
                    continue
            except ValueError:
                continue
            return True
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or os.path.splitext(path)[1] not in COMPRESSIBLE or \
                not accepts_gzip(self.headers.get('Accept-Encoding')) or self.headers.get('Range'):
            return super().send_head()
        try:
            stat = os.stat(path)
            body = gzipped(path, stat)
        except OSError:
            return super().send_head()
        if body is None:
            return super().send_head()
        since = self.headers.get('If-Modified-Since')
        if since and not self.headers.get('If-None-Match'):
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(http.HTTPStatus.NOT_MODIFIED)
                    self.send_header('Vary', 'Accept-Encoding')
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError, IndexError):
                pass
        self.send_response(http.HTTPStatus.OK)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(stat.st_mtime))
        self.end_headers()
        return _Body(body)


class _Body:
    """What send_head hands back for do_GET to copy out (and do_HEAD to close)."""

    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b''
        return data

    def close(self):
        pass


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('port', type=int)
    p.add_argument('--directory', default=os.getcwd())
    p.add_argument('--bind', default='127.0.0.1')
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.directory)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        print('serving %s on http://%s:%d/ (gzip for what it shrinks)' % (a.directory, a.bind, a.port), flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
