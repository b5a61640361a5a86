/*
 * Loads a 64-bit ELF file into memory and turns its tables into plain C++ values that tests can
 * compare. readElfSections does the parsing and gives a map by section name; the other two
 * functions call it, pick the sections they need and resolve string offsets against .dynstr.
 * Structures are copied out through readAt, which checks the end of the data. Failures come out as
 * exceptions, std::out_of_range when a needed section is absent.
 */
#include "elf_sections.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillmar::utils::test {
namespace {

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + file.string());
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename T>
T readAt(const std::string& data, std::uint64_t offset) {
  if (offset + sizeof(T) > data.size()) {
    throw std::runtime_error("ELF structure beyond the end of the file");
  }
  // Copying instead of casting the pointer allows any offset, aligned or not; T must be trivially
  // copyable.
  T value;
  std::memcpy(&value, data.data() + offset, sizeof(T));
  return value;
}

}  // namespace

std::map<std::string, ElfSection> readElfSections(const std::filesystem::path& file) {
  const std::string data = readFile(file);
  const auto header = readAt<Elf64_Ehdr>(data, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    throw std::runtime_error(file.string() + " is no 64-bit ELF file");
  }
  std::vector<Elf64_Shdr> headers;
  for (int i = 0; i < header.e_shnum; ++i) {
    // The step is the entry size the file states, not sizeof: with e_shoff 1000 and size 64,
    // header 2 is read at 1128.
    headers.push_back(readAt<Elf64_Shdr>(data, header.e_shoff + std::uint64_t{header.e_shentsize} * i));
  }
  const Elf64_Shdr& names = headers.at(header.e_shstrndx);
  std::map<std::string, ElfSection> sections;
  for (const Elf64_Shdr& h : headers) {
    const std::string name(data.c_str() + names.sh_offset + h.sh_name);
    ElfSection section;
    section.type = h.sh_type;
    section.flags = h.sh_flags;
    section.address = h.sh_addr;
    section.fileOffset = h.sh_offset;
    // NOBITS sections such as .bss have a size but occupy no bytes in the file, so the range check
    // would be wrong for them; their content stays empty.
    if (h.sh_type != SHT_NOBITS && h.sh_type != SHT_NULL) {
      if (h.sh_offset + h.sh_size > data.size()) {
        throw std::runtime_error("section " + name + " beyond the end of the file");
      }
      section.content = data.substr(h.sh_offset, h.sh_size);
    }
    // A repeated name keeps only the last section, and the map orders by name, not by place in the
    // file.
    sections[name] = std::move(section);
  }
  return sections;
}

std::vector<DynamicEntry> readDynamicEntries(const std::filesystem::path& file) {
  const auto sections = readElfSections(file);
  const std::string& dynamic = sections.at(".dynamic").content;
  const std::string& strings = sections.at(".dynstr").content;
  std::vector<DynamicEntry> entries;
  for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic.size(); offset += sizeof(Elf64_Dyn)) {
    const auto entry = readAt<Elf64_Dyn>(dynamic, offset);
    DynamicEntry e;
    e.tag = entry.d_tag;
    e.value = entry.d_un.d_val;
    // Only for these tags is the value an offset into .dynstr; for other tags text stays empty.
    if (e.tag == DT_NEEDED || e.tag == DT_SONAME || e.tag == DT_RUNPATH || e.tag == DT_RPATH) {
      e.text = strings.c_str() + e.value;
    }
    entries.push_back(e);
    // DT_NULL ends the table and is itself kept as the last entry; anything behind it is padding.
    if (e.tag == DT_NULL) {
      break;
    }
  }
  return entries;
}

std::string describeVersionNeeds(const std::filesystem::path& file) {
  const auto sections = readElfSections(file);
  const std::string& needs = sections.at(".gnu.version_r").content;
  const std::string& strings = sections.at(".dynstr").content;
  std::string text;
  std::uint64_t offset = 0;
  while (true) {
    const auto need = readAt<Elf64_Verneed>(needs, offset);
    text += std::string(strings.c_str() + need.vn_file) + ":";
    std::uint64_t auxOffset = offset + need.vn_aux;
    for (int i = 0; i < need.vn_cnt; ++i) {
      const auto aux = readAt<Elf64_Vernaux>(needs, auxOffset);
      text += " " + std::string(strings.c_str() + aux.vna_name) + "/" + std::to_string(aux.vna_hash) + "/" +
              std::to_string(aux.vna_flags) + "/" + std::to_string(aux.vna_other);
      // Both next fields count bytes from the current record, not from the start of the section.
      auxOffset += aux.vna_next;
    }
    text += "\n";
    if (need.vn_next == 0) {
      break;
    }
    offset += need.vn_next;
  }
  return text;
}

}  // namespace quillmar::utils::test
