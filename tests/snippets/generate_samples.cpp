// Writes the desktop C/C++ samples of the four operations for one object of
// a metadata document, as the snippet tool fills them, so that the tests can
// compile them with the object's generated table class:
//
//   snippets_generate_samples <program path> <document> <object name> <output folder>
//
// Writes <output folder>/<object>_<operation>.cpp for GetRecords,
// DelRecords, InsertRecord and UpdateRecord. The templates and the SQL type
// map are read from Data/ beside the program path. Answers 0, or 1 with the
// error on the standard error.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "codegen/web_service_code_gen.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The members block at the members marker: the filled members template
// with the variable "rec", every line after the first indented like the
// marker.
std::string insertMembers(std::string code, std::string members) {
  const std::string marker = "{{__TOLLERY_MEMBERS__}}";
  const std::size_t at = code.find(marker);
  if (at == std::string::npos) return code;
  const std::size_t lineStart = code.rfind('\n', at) == std::string::npos ? 0 : code.rfind('\n', at) + 1;
  const std::string indent = code.substr(lineStart, at - lineStart);
  replaceAll(members, "\r\n", "\r\n" + indent);
  if (members.size() >= indent.size() && members.ends_with(indent))
    members.resize(members.size() - indent.size());
  replaceAll(code, marker, members);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <program path> <document> <object name> <output folder>\n", argv[0]);
    return 1;
  }
  try {
    quillmar::codegen::TWebServiceCodeGen generator("", argv[1], nullptr, false, argv[2]);
    int index = -1;
    for (std::size_t i = 0; i < generator.Tables.size(); ++i)
      if (generator.Tables[i].ObjName == argv[3]) index = static_cast<int>(i);
    if (index < 0) {
      std::fprintf(stderr, "%s: the document has no object %s\n", argv[0], argv[3]);
      return 1;
    }
    const fs::path templates = fs::path(argv[1]).parent_path() / "Data" / "CodeTemplates";
    std::string members = readFile(templates / "TDT_Members.CPP");
    replaceAll(members, "[VAR_NAME]", "rec");
    members = generator.ProcessTemplateText(members, index);
    for (const char* operation : {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"}) {
      const std::string code = insertMembers(
          generator.ProcessTemplate(templates / ("TDT_" + std::string(operation) + ".CPP"), index), members);
      const fs::path output = fs::path(argv[4]) / (std::string(argv[3]) + "_" + operation + ".cpp");
      std::ofstream out(output, std::ios::binary | std::ios::trunc);
      out << code;
      if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.c_str());
        return 1;
      }
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
