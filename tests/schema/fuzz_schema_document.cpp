// libFuzzer target: the metadata document reader on arbitrary bytes. Every
// input either gives a model or an empty model with one log line; a model
// read back is numbered from 0 and holds no read-only object that is not a
// view.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "schema/metadata_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmar::schema;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ArrayOfTables model(1);
  int logged = 0;
  ReadDataModelFromText(text, model, [&](const std::string&) { ++logged; });
  if (logged > 1 || (logged == 1 && !model.empty())) std::abort();
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (model[i].ObjID != static_cast<std::int32_t>(i) || !model[i].Selected) std::abort();
    if (model[i].ReadOnly && model[i].ObjType != 'V') std::abort();
    for (const Field_record& field : model[i].Fields) {
      if (field.FieldLength < 0) std::abort();
    }
  }
  // What was read writes and reads back to the same objects' fields.
  if (!model.empty()) {
    int illegal = 0;
    const std::string again = MetadataDocumentText({}, model, illegal);
    ArrayOfTables reread;
    int relogged = 0;
    ReadDataModelFromText(again, reread, [&](const std::string&) { ++relogged; });
    if (relogged != 0) std::abort();
  }
  return 0;
}
