#!/usr/bin/env python3
"""The layer check and the file-local name check, run as scripts/test runs them.

    rule_checks_test.py SOURCE_DIR [BUILD_DIR]

Each check is run on small trees with one break planted in each, and must fail naming the file,
the line and the rule; the same trees without the break pass; and the repository itself passes.
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
BUILD = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
LAYERS = os.path.join(SOURCE, "scripts", "check-layers")
LOCAL_NAMES = os.path.join(SOURCE, "scripts", "check-local-names")

TABLE = """\
# a small table of its own
low: Qt-free
low/qt: low Qt
high: low
only low/door.h: low
"""

# A tree that keeps every rule: the planted breaks below are added to it one at a time.
CLEAN_TREE = {
    "scripts/layers.txt": TABLE,
    "low/a.h": '#pragma once\n#include <vector>\n#include "low/door.h"\n',
    "low/door.h": "#pragma once\n",
    "low/a.cpp": '#include "low/a.h"\n#include "door.h"\n',
    "low/qt/view.cpp": '#include <QWidget>\n#include "low/a.h"\n',
    "high/b.h": '#pragma once\n#include "low/a.h"\n',
    "high/b.cpp": '#include "high/b.h"\n',
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(script, *args):
    done = subprocess.run([sys.executable, script, *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_the_repository_keeps_its_layers(self):
        code, out = run(LAYERS)
        self.assertEqual(code, 0, out)

    def test_a_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            code, out = run(LAYERS, "--root", root)
            self.assertEqual(code, 0, out)

    def test_each_planted_break_fails_naming_file_line_and_rule(self):
        cases = [
            ("an include that runs upward", "low/a.cpp", '#include "low/a.h"\n#include "high/b.h"\n',
             'low/a.cpp:2: #include "high/b.h": low/ may not include high/'),
            ("an upward include in a header, spaced", "low/a.h", '#pragma once\n  #  include "high/b.h"\n',
             'low/a.h:2: #include "high/b.h": low/ may not include high/'),
            ("the toolkit below the windows", "low/a.cpp", '#include <QString>\n',
             "low/a.cpp:1: #include <QString>: low/ may not use Qt"),
            ("a sub-folder's headers from its parent", "low/a.cpp", '#include "low/qt/view.h"\n',
             'low/a.cpp:1: #include "low/qt/view.h": low/ may not include low/qt/'),
            ("a restricted header from outside its users", "high/b.cpp", '#include "low/door.h"\n',
             'high/b.cpp:1: #include "low/door.h": only low may include low/door.h'),
            ("an include found nowhere", "high/b.cpp", '#include "high/missing.h"\n',
             'high/b.cpp:1: #include "high/missing.h": no such file in the tree'),
            ("a folder without a line in the table", "tools/c.cpp", '#include "low/a.h"\n',
             "tools/c.cpp: its folder has no line in scripts/layers.txt"),
        ]
        for what, path, text, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN_TREE, "low/qt/view.h": "#pragma once\n", path: text})
                code, out = run(LAYERS, "--root", root)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)


# Two files of one folder; each case gives both a file-local declaration of the same name.
def clash_tree(first, second, folder="lib"):
    return {f"{folder}/one.cpp": first, f"{folder}/two.cpp": second}


class LocalNameCheck(unittest.TestCase):
    def test_the_repository_has_no_clash(self):
        args = [BUILD] if BUILD else []
        code, out = run(LOCAL_NAMES, *args)
        self.assertEqual(code, 0, out)

    def test_each_kind_of_file_local_name_clashes_with_its_twin(self):
        cases = [
            ("an anonymous namespace's type alias, as algorithms/ had",
             "namespace algorithms {\nnamespace {\nusing A = int;\n}\n}\n",
             "namespace algorithms {\nnamespace {\n\nusing A = long;\n}\n}\n",
             "lib/two.cpp:4: file-local type `algorithms::A` is also declared in lib/one.cpp:3"),
            ("constants of different values, as sim/ had",
             "namespace sim {\nnamespace {\nconstexpr int WriteInhibit = 3800;\n}\n}\n",
             "namespace sim {\nnamespace {\nconstexpr int WriteInhibit = 2500;  // x\n}\n}\n",
             "lib/two.cpp:3: file-local variable `sim::WriteInhibit` is also declared in lib/one.cpp:3"),
            ("helpers of different arguments, as tests/sim/ had",
             "namespace {\nstd::unique_ptr<Sim> make(const std::string& part) { return {}; }\n}\n",
             "namespace {\n// make(config)\nstd::unique_ptr<Sim> make(Config c) {\n  return nullptr;\n}\n}\n",
             "lib/two.cpp:3: file-local function `make` is also declared in lib/one.cpp:2"),
            ("a static function beside an anonymous one",
             "namespace q {\nstatic int helper(int v) { return v; }\n}\n",
             "namespace q {\nnamespace {\ntemplate <typename T>\nT helper(T v) { return v; }\n}\n}\n",
             "lib/two.cpp:4: file-local function `q::helper` is also declared in lib/one.cpp:2"),
            ("a namespace-scope constexpr outside any anonymous namespace",
             "namespace q {\nconstexpr int Limit = 3;\n}\n",
             "namespace q {\nconstexpr std::array<int, 2> Limit{1, 2};\n}\n",
             "lib/two.cpp:2: file-local variable `q::Limit` is also declared in lib/one.cpp:2"),
            ("a static function inside a C linkage block",
             'extern "C" {\nstatic int own(int v) { return v; }\n}\n',
             "static int own(int v) { return v; }\n",
             "lib/two.cpp:1: file-local function `own` is also declared in lib/one.cpp:2"),
            ("a class each file defines",
             "namespace {\nstruct Row {\n  int x;\n};\n}\n",
             "namespace {\nclass Row final : public Base {};\n}\n",
             "lib/two.cpp:2: file-local type `Row` is also declared in lib/one.cpp:2"),
        ]
        for what, first, second, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, clash_tree(first, second))
                code, out = run(LOCAL_NAMES, "--root", root)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_names_that_cannot_meet_pass(self):
        cases = [
            ("the same name in other namespaces",
             "namespace a {\nnamespace {\nint helper() { return 1; }\n}\n}\n",
             "namespace b {\nnamespace {\nint helper() { return 2; }\n}\n}\n"),
            ("names inside functions, classes and initialisers",
             "namespace {\nint f() { int x = 1; return x; }\nstruct S { int x; };\n}\n",
             "namespace {\nint g() { static int x = 2; return x; }\nconst auto h = [] { int x = 3; return x; };\n}\n"),
            ("definitions of one header's names",
             "namespace q {\nint Open(int v) { return v; }\nFoo::Foo() : x_{1} {}\n}\n",
             "namespace q {\nint Open(long v) { return 2; }\nvoid Foo::run() {}\n}\n"),
            ("test macros and the printers GoogleTest finds by name",
             "namespace {\nvoid PrintTo(const A& a, std::ostream* os) {}\n}\nTEST(A, B) {}\n",
             "namespace {\nvoid PrintTo(const B& b, std::ostream* os) {}\n}\nTEST(A, C) {}\n"),
            ("a C linkage block's functions",
             'extern "C" {\nint exported(int v) { return v; }\n}\n',
             'extern "C" {\nint exported(int v);\nstatic int own(int v) { return v; }\n}\n'),
            ("words in comments and strings",
             "// namespace { int helper; }\nconst char* Text = \"namespace { int helper; }\";\n",
             "/* static int helper; */\nextern const char* Other;\n"),
        ]
        for what, first, second in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                write_tree(root, clash_tree(first, second))
                code, out = run(LOCAL_NAMES, "--root", root)
                self.assertEqual(code, 0, out)

    def test_files_of_one_target_from_two_folders_clash(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"a/one.cpp": "namespace {\nint shared() { return 1; }\n}\n",
                              "b/two.cpp": "namespace {\nint shared() { return 2; }\n}\n"})
            code, out = run(LOCAL_NAMES, "--root", root)
            self.assertEqual(code, 0, out)  # two folders, no target named: they never meet
            build = os.path.join(root, "build")
            # A target's batches as the build writes them: a file that includes the target's files.
            write_tree(build, {"CMakeFiles/mixed.dir/Unity/unity_0_cxx.cxx":
                               f'/* generated by CMake */\n\n#include "{root}/a/one.cpp"\n',
                               "CMakeFiles/mixed.dir/Unity/unity_1_cxx.cxx":
                               f'#include "{root}/b/two.cpp"\n'})
            code, out = run(LOCAL_NAMES, "--root", root, build)
            self.assertEqual(code, 1, out)
            self.assertIn("b/two.cpp:2: file-local function `shared` is also declared in a/one.cpp:2 "
                          "(target mixed", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
