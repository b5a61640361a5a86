// Fills code templates for one object of a metadata document, as the
// snippet tool does, and writes the results:
//
//   codegen_generate_class <program path> <document> <object>
//                          <template> <output> [<template> <output> ...]
//
// The object is named by its ObjName, or by "#" and its place in the
// document (from 0), for names that a command line does not carry well.
// The SQL type map is read from "Data/Yvor_SQLTypes.txt" beside the program
// path. Answers 0, or 1 with the error on the standard error.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "codegen/web_service_code_gen.h"

int main(int argc, char** argv) {
  if (argc < 6 || (argc - 4) % 2 != 0) {
    std::fprintf(stderr, "usage: %s <program path> <document> <object> <template> <output> ...\n", argv[0]);
    return 1;
  }
  try {
    quillmar::codegen::TWebServiceCodeGen generator("", argv[1], nullptr, argv[2]);
    const std::string object = argv[3];
    int index = -1;
    for (std::size_t i = 0; i < generator.Model.Tables.size(); ++i)
      if (generator.Model.Tables[i].ObjName == object || object == "#" + std::to_string(i))
        index = static_cast<int>(i);
    if (index < 0) {
      std::fprintf(stderr, "%s: the document has no object %s\n", argv[0], argv[3]);
      return 1;
    }
    for (int arg = 4; arg + 1 < argc; arg += 2) {
      const std::string text = generator.ProcessTemplate(argv[arg], index);
      std::ofstream out(argv[arg + 1], std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[arg + 1]);
        return 1;
      }
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
