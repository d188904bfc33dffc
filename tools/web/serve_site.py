#!/usr/bin/env python3
"""Serves a folder as a static web host does, compression included (docs/web.md, "Serving the game").

A browser gets each compressible file compressed with the best encoding both sides offer, brotli
(Debian's brotli tool, as hosts and CDNs send it) or gzip, with Vary: Accept-Encoding; everything
else is Python's own static server (types, "not modified" answers, directory listings). A
compressed copy is made once per version of a file (its size and time) and kept in memory, and the
folder's files are compressed ahead in the background so that a first visit does not wait for it;
a file that compressing does not make smaller (PNGs, the sprite packs) goes as it is.

    serve_site.py PORT --directory DIR [--bind ADDRESS] [--encodings br,gzip]

--encodings gzip stands for a host that sends gzip only, --encodings "" for one that compresses nothing.
"""
import argparse
import errno
import email.utils
import functools
import gzip
import http.server
import os
import shutil
import subprocess
import sys
import threading

# What gzip shrinks: the code, the page and the game's files. Pictures are compressed already.
COMPRESSIBLE = {'.wasm', '.js', '.html', '.data', '.json', '.webmanifest', '.css', '.svg', '.txt', '.play'}
_cache = {}
_cache_lock = threading.Lock()
_making = {}
ENCODINGS = ('br', 'gzip')  # the order of preference


def _brotli(raw):
    return subprocess.run(['brotli', '--quality=11', '--stdout'], input=raw, capture_output=True, check=True).stdout


def _gzip(raw):
    return gzip.compress(raw, compresslevel=9, mtime=0)


COMPRESSORS = {'br': _brotli, 'gzip': _gzip}


def compressed(path, stat, encoding):
    """The file's bytes in that encoding, or None when compressing does not make it smaller."""
    key = (path, stat.st_size, stat.st_mtime_ns, encoding)
    with _cache_lock:
        if key in _cache:
            return _cache[key]
        # One lock per copy: two requests for one file compress it once, other files go on.
        making = _making.setdefault(key, threading.Lock())
    with making:
        with _cache_lock:
            if key in _cache:
                return _cache[key]
        with open(path, 'rb') as f:
            raw = f.read()
        packed = COMPRESSORS[encoding](raw)
        result = packed if len(packed) < len(raw) * 0.95 else None
        with _cache_lock:
            _cache[key] = result
            _making.pop(key, None)
        return result


def accepted(header, encoding):
    """Whether an Accept-Encoding header takes this encoding (q=0 refuses it)."""
    for part in (header or '').split(','):
        fields = part.strip().split(';')
        if fields[0].strip().lower() in (encoding, '*'):
            q = [f.strip() for f in fields[1:] if f.strip().startswith('q=')]
            try:
                if q and float(q[0][2:]) == 0:
                    continue
            except ValueError:
                continue
            return True
    return False


def compress_ahead(directory, encodings):
    """Compresses every compressible file of the folder once, so that no visit waits for it."""
    for top, _, files in os.walk(directory, followlinks=True):
        for name in files:
            path = os.path.join(top, name)
            if os.path.splitext(name)[1] in COMPRESSIBLE:
                for encoding in encodings:
                    try:
                        compressed(path, os.stat(path), encoding)
                    except (OSError, subprocess.CalledProcessError):
                        pass  # served as it is, or compressed when asked for


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}

    encodings = ENCODINGS

    def send_head(self):
        path = self.translate_path(self.path)
        index = os.path.join(path, 'index.html')
        if os.path.isdir(path) and self.path.split('?', 1)[0].endswith('/') and os.path.isfile(index):
            path = index  # the folder's page, compressed like any other file
        offered = [e for e in self.encodings if accepted(self.headers.get('Accept-Encoding'), e)]
        if os.path.isdir(path) or os.path.splitext(path)[1] not in COMPRESSIBLE or not offered or \
                self.headers.get('Range'):
            return super().send_head()
        try:
            stat = os.stat(path)
            encoding = offered[0]
            body = compressed(path, stat, encoding)
        except (OSError, subprocess.CalledProcessError):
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
        self.send_header('Content-Encoding', encoding)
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
    p.add_argument('--encodings', default=','.join(ENCODINGS),
                   help='what the host compresses with, best first (br, gzip)')
    a = p.parse_args()
    encodings = tuple(e for e in a.encodings.split(',') if e)
    unknown = [e for e in encodings if e not in COMPRESSORS]
    if unknown:
        p.error('unknown encoding %s (known: %s)' % (', '.join(unknown), ', '.join(COMPRESSORS)))
    if 'br' in encodings and not shutil.which('brotli'):
        p.error('brotli is not installed (the Debian package brotli; ./setup.sh installs it)')
    Handler.encodings = encodings
    threading.Thread(target=compress_ahead, args=(a.directory, encodings), daemon=True).start()
    handler = functools.partial(Handler, directory=a.directory)
    try:
        server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    except OSError as e:
        # One line, not a traceback: the usual cause is another server on the port.
        why = 'is busy (another server is listening there)' if e.errno == errno.EADDRINUSE else 'cannot be used: ' + e.strerror
        sys.exit('serve_site: port %d on %s %s; stop it or pick another port' % (a.port, a.bind, why))
    with server:
        print('serving %s on http://%s:%d/ (%s for what it shrinks)' % (a.directory, a.bind, a.port, ' or '.join(encodings) or 'nothing'),
              flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
