#!/usr/bin/env python3
"""Writes platform/clientlibs/src/<library>_functions.cpp: for every function
that a client library's headers declare and its shared object exports (fixed
argument lists only), a definition of the same name that finds the library's
own function on first use (platform/clientlibs, client_library.h) and calls
it. The program then starts without those libraries and their dependencies
and loads each when it is first used.

Run it again after the client libraries' headers change:
  scripts/generate-client-stubs.py
It needs gcc (for -aux-info, which prints every declared prototype) and nm.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "platform", "clientlibs", "src")

# name, enumerator, include lines, include folders, header files whose
# declarations count, shared object
LIBRARIES = [
    ("postgresql", "PostgreSql", ["libpq-fe.h"], ["/usr/include/postgresql"], ["libpq-fe.h"], "libpq.so.5"),
    ("mariadb", "MariaDb", ["mysql.h"], ["/usr/include/mariadb"], ["mysql.h", "mariadb_stmt.h"], "libmariadb.so.3"),
    ("odbc", "Odbc", ["sql.h", "sqlext.h", "sqlucode.h"], [], ["sql.h", "sqlext.h", "sqlucode.h"], "libodbc.so.2"),
    ("odbcinst", "OdbcInstaller", ["odbcinst.h"], [], ["odbcinst.h"], "libodbcinst.so.2"),
    ("curl", "Curl", ["curl/curl.h"], [], ["curl/curl.h", "curl/easy.h", "curl/multi.h", "curl/urlapi.h",
                                             "curl/options.h", "curl/header.h", "curl/websockets.h",
                                             "curl/mprintf.h"], "libcurl.so.4"),
]

# Functions whose argument list ends in "...", written by hand in
# variadic_functions.cpp.
HAND_WRITTEN = {"curl_easy_setopt", "curl_easy_getinfo"}
# Declared outside the header's extern "C" block, so C++ sees another
# function; nothing here uses them.
LEFT_OUT = {"ODBCSetTryWaitValue", "ODBCGetTryWaitValue"}


def exported(shared_object):
    path = subprocess.run(["sh", "-c", "ldconfig -p | awk '$1 == \"%s\" && /x86-64/ {print $NF; exit}'"
                           % shared_object], check=True, capture_output=True, text=True).stdout.strip()
    if not path:
        sys.exit("no %s found by ldconfig" % shared_object)
    names = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True,
                           text=True).stdout
    return {line.split()[-1].split("@")[0] for line in names.splitlines() if " T " in line}


def prototypes(includes, folders, headers):
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "h.c")
        with open(source, "w") as f:
            f.write("".join("#include <%s>\n" % h for h in includes))
        aux = os.path.join(scratch, "aux.txt")
        subprocess.run(["gcc", "-aux-info", aux, "-c", source, "-o", os.path.join(scratch, "h.o")]
                       + ["-I" + d for d in folders], check=True)
        with open(aux) as f:
            lines = f.read().splitlines()
    found = []
    for line in lines:
        m = re.match(r"/\* (\S+):\d+:\w+ \*/ extern (.*);$", line)
        if not m or not any(m.group(1).endswith("/" + h) for h in headers):
            continue
        found.append(m.group(2))
    return found


def split_prototype(text):
    # "<return and name> (<parameters>)", the parameter list being the last
    # parenthesised group at top level.
    depth = 0
    for i in range(len(text) - 1, -1, -1):
        if text[i] == ")":
            depth += 1
        elif text[i] == "(":
            depth -= 1
            if depth == 0:
                head, params = text[:i].rstrip(), text[i + 1:-1]
                break
    m = re.match(r"(.*?)(\w+)$", head)
    return m.group(1).strip(), m.group(2), params


def split_parameters(params):
    parts, depth, current = [], 0, ""
    for ch in params:
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
            continue
        depth += ch in "(["
        depth -= ch in ")]"
        current += ch
    if current.strip():
        parts.append(current.strip())
    return [] if parts == ["void"] else parts


def named(parameter, name):
    # A function pointer "r (*) (a)" takes its name after the star; any other
    # type takes it at its end, before an array's brackets.
    if "(*)" in parameter:
        return parameter.replace("(*)", "(*%s)" % name, 1)
    m = re.match(r"(.*?)(\[.*\])?$", parameter)
    return "%s %s%s" % (m.group(1), name, m.group(2) or "")


def write(library):
    name, enumerator, includes, folders, headers, shared_object = library
    available = exported(shared_object)
    seen, definitions = set(), []
    for prototype in prototypes(includes, folders, headers):
        result, function, params = split_prototype(prototype)
        if function in seen or function not in available or function in HAND_WRITTEN or function in LEFT_OUT:
            continue
        parameters = split_parameters(params)
        # "..." and va_list arguments cannot be handed on as they are.
        if parameters and (parameters[-1] == "..." or "va_list" in params):
            continue
        seen.add(function)
        args = ["a%d" % i for i in range(len(parameters))]
        signature = ", ".join(named(p, a) for p, a in zip(parameters, args))
        call = "%s(%s)" % ("resolved", ", ".join(args))
        definitions.append(
            "%s(%s)(%s) {\n"
            "  static const auto resolved = QUILLMAR_CLIENT_FUNCTION(%s, %s);\n"
            "  return %s;\n"
            "}\n" % (result, function, signature, enumerator, function, call))
    path = os.path.join(OUT, "%s_functions.cpp" % name)
    with open(path, "w") as f:
        f.write("// Generated by scripts/generate-client-stubs.py from the headers of %s;\n"
                "// do not edit. Each function finds the library's own function of the same\n"
                "// name on first use and calls it.\n" % shared_object)
        f.write("// clang-format off\n")
        f.write("// The names are in parentheses, as a header may define a macro of the\n"
                "// same name. Deprecated functions are defined like the others.\n")
        f.write('#pragma GCC diagnostic ignored "-Wdeprecated-declarations"\n\n')
        f.write("".join("#include <%s>\n" % h for h in includes))
        f.write('\n#include "clientlibs/client_library.h"\n\nextern "C" {\n\n')
        f.write("\n".join(definitions))
        f.write('\n}  // extern "C"\n')
    print("%s: %d functions" % (path, len(definitions)))


if __name__ == "__main__":
    for library in LIBRARIES:
        write(library)
