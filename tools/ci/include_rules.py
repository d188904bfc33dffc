#!/usr/bin/env python3
"""Checks every #include of the game's and the engine's sources against the include rules that
docs/architecture.md writes down (the block under "## Include rules"), and that the game folders'
rules have no loop. Prints each include that breaks a rule and exits 1.

    tools/ci/include_rules.py [ROOT]        # the tree at ROOT (default: this checkout)
    tools/ci/include_rules.py --self-test   # plants a bad include and a loop; each must be caught
"""
import os
import re
import shutil
import sys
import tempfile

CHECKED = ('app', 'game', 'platform')  # tests, bench, fuzz and tools may include anything


def folder_of(path):
    """The folder a rule row names: app, or game/X and platform/X."""
    parts = path.split('/')
    if parts[0] in ('game', 'platform') and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0]


def read_rules(root):
    text = open(os.path.join(root, 'docs', 'architecture.md'), encoding='utf-8').read()
    m = re.search(r'^## Include rules\n.*?^```\n(.*?)^```', text, re.S | re.M)
    if not m:
        sys.exit('include rules: docs/architecture.md has no "## Include rules" block')
    rules = {}
    for line in m.group(1).splitlines():
        line = line.split('#', 1)[0].split()
        if line:
            rules[line[0]] = line[1:]
    return rules


def allowed(rules, src_folder, header):
    for target in rules.get(src_folder, []):
        if target == '*' or header == target or header.startswith(target.rstrip('/') + '/'):
            return True
    return folder_of(header) == src_folder


def loops(rules):
    """Game folders that include each other, directly or through others."""
    graph = {a: [b for b in targets if b.startswith('game/')] for a, targets in rules.items()
             if a.startswith('game/')}
    found, state = [], {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in graph.get(node, []):
            if state.get(nxt) == 'open':
                found.append(' -> '.join(path[path.index(nxt):] + [nxt]) if nxt in path else nxt)
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 'done'

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def sources(root):
    found = []
    for top in CHECKED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            found += [os.path.relpath(os.path.join(folder, n), root) for n in names if n.endswith(('.h', '.cpp'))]
    return sorted(found)


def check(root):
    rules = read_rules(root)
    problems = [f'the game folders include each other in a loop: {l}' for l in loops(rules)]
    for f in sources(root):
        src = folder_of(f)
        if src not in rules:
            problems.append(f'{f}: its folder {src} has no row in the include rules')
            continue
        for n, line in enumerate(open(os.path.join(root, f), encoding='utf-8'), 1):
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not m:
                continue
            header = m.group(1)
            if folder_of(header) in rules and not allowed(rules, src, header):
                problems.append(f'{f}:{n}: {src} may not include "{header}"')
    for p in problems:
        print(p)
    print(f'include rules: {len(problems)} problem(s)')
    return 1 if problems else 0


def self_test():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    plants = {
        'a game folder including one above it': ('game/state/planted.h', '#include "game/shell/main_menu.h"\n'),
        'the engine including the game': ('platform/core/planted.h', '#include "game/state/game_manager.h"\n'),
        'the kit including a window backend': ('platform/kit/planted.h', '#include "platform/sdl/renderer.h"\n'),
    }
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        tree = os.path.join(tmp, 'tree')
        for top in CHECKED:
            shutil.copytree(os.path.join(here, top), os.path.join(tree, top),
                            ignore=lambda d, names: [n for n in names if '.' in n and not n.endswith(('.h', '.cpp'))])
        os.makedirs(os.path.join(tree, 'docs'))
        shutil.copy(os.path.join(here, 'docs', 'architecture.md'), os.path.join(tree, 'docs'))
        if check(tree) != 0:
            print('self-test: the clean tree already fails'); return 1
        for what, (path, text) in plants.items():
            with open(os.path.join(tree, path), 'w') as out:
                out.write(text)
            caught = check(tree) != 0
            os.remove(os.path.join(tree, path))
            print(f'self-test: {what}: {"caught" if caught else "NOT CAUGHT"}')
            failures += not caught
        doc = os.path.join(tree, 'docs', 'architecture.md')
        original = open(doc).read()
        open(doc, 'w').write(re.sub(r'^(game/state\s.*)$', r'\1 game/shell', original, count=1, flags=re.M))
        caught = check(tree) != 0
        print(f'self-test: a loop in the rules: {"caught" if caught else "NOT CAUGHT"}')
        failures += not caught
    return 1 if failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else
                   os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')))
