#!/usr/bin/env python3
"""Writes the definitions of one client library's functions for
platform/clientlibs: for every function that the library's headers declare
and its shared object exports (fixed argument lists only), a definition of
the same name that finds the library's own function on first use
(client_library.h) and calls it. The program then starts without those
libraries and their dependencies and loads each when it is first used.

The build runs it for each library, from the headers and shared objects of
the build machine:
  generate-client-stubs.py OUTPUT LIBRARY SHARED_OBJECT [INCLUDE_FOLDER...]
LIBRARY is one of the names in LIBRARIES. It needs gcc (for -aux-info, which
prints every declared prototype) and nm.
"""
import os
import re
import subprocess
import sys
import tempfile

# name: enumerator, include lines, header files whose declarations count
LIBRARIES = {
    "postgresql": ("PostgreSql", ["libpq-fe.h"], ["libpq-fe.h"]),
    "mariadb": ("MariaDb", ["mysql.h"], ["mysql.h", "mariadb_stmt.h"]),
    "odbc": ("Odbc", ["sql.h", "sqlext.h", "sqlucode.h"], ["sql.h", "sqlext.h", "sqlucode.h"]),
    "odbcinst": ("OdbcInstaller", ["odbcinst.h"], ["odbcinst.h"]),
    "curl": ("Curl", ["curl/curl.h"], ["curl/curl.h", "curl/easy.h", "curl/multi.h", "curl/urlapi.h",
                                      "curl/options.h", "curl/header.h", "curl/websockets.h", "curl/mprintf.h"]),
}

# Functions whose argument list ends in "...", written by hand in
# variadic_functions.cpp.
HAND_WRITTEN = {"curl_easy_setopt", "curl_easy_getinfo"}
# Declared outside the header's extern "C" block, so C++ sees another
# function; nothing here uses them.
LEFT_OUT = {"ODBCSetTryWaitValue", "ODBCGetTryWaitValue"}


def exported(shared_object):
    names = subprocess.run(["nm", "-D", "--defined-only", shared_object], check=True, capture_output=True,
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


def write(path, name, shared_object, folders):
    enumerator, includes, headers = LIBRARIES[name]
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
    if not definitions:
        sys.exit("generate-client-stubs: no function of %s found in %s" % (name, shared_object))
    with open(path + ".part", "w") as f:
        f.write("// Generated by scripts/generate-client-stubs.py from the headers of %s\n"
                "// and %s. Each function finds the library's own function of the same\n"
                "// name on first use and calls it.\n" % (name, shared_object))
        f.write("// The names are in parentheses, as a header may define a macro of the\n"
                "// same name. Deprecated functions are defined like the others.\n")
        f.write('#pragma GCC diagnostic ignored "-Wdeprecated-declarations"\n\n')
        f.write("".join("#include <%s>\n" % h for h in includes))
        f.write('\n#include "clientlibs/client_library.h"\n\nextern "C" {\n\n')
        f.write("\n".join(definitions))
        f.write('\n}  // extern "C"\n')
    os.replace(path + ".part", path)


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[2] not in LIBRARIES:
        sys.exit("usage: generate-client-stubs.py OUTPUT LIBRARY SHARED_OBJECT [INCLUDE_FOLDER...]\n"
                 "LIBRARY: " + ", ".join(LIBRARIES))
    write(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
