// The C++ fragments of a generated data-access class over the database
// client: record structure, column defines, reading one row by name,
// resolving column positions once and reading rows by position, the INSERT
// and UPDATE texts with numbered parameters and their binding, the gSOAP
// record, and the include-directory lists of the generated project files.
// Every line break is CR LF.
//
// INSERT and UPDATE write only the columns that the record carries (no
// identity column, no column without a member such as long text, binary or
// blob columns): a column the record cannot hold would otherwise be written
// as NULL on every update. The parameters :1..:n run over these columns, so
// every parameter of the statements is bound.

#include <array>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"

namespace quillmar::codegen {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kDq = '"';

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The name under which the generated code refers to a column.
std::string defineName(const schema::TableView_record& object, const schema::Field_record& field) {
  return upperAscii(object.ObjName + "_" + field.FieldName);
}

std::string cat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view piece : pieces) out.append(piece);
  return out;
}

// The fields that INSERT and UPDATE write, in field order: the fields that
// are not identity fields and have a member (string, integer, float, date or
// boolean class). Parameter k is the k-th of them.
std::vector<const schema::Field_record*> writtenFields(const TWebServiceCodeGen& generator,
                                                       const schema::TableView_record& table) {
  std::vector<const schema::Field_record*> written;
  for (const auto& field : table.Fields)
    if (!field.FieldIdentity && IsSupportedClass(ClassOfTypeCode(generator.SqlTypeCode(field.FieldType))))
      written.push_back(&field);
  return written;
}

constexpr std::array<std::string_view, 11> kClientFolders = {"DB2", "IB",  "INF",     "MY", "ODBC", "ORA",
                                                             "ORA_7", "PG", "SQLBASE", "SS", "SYB"};

}  // namespace

std::string TWebServiceCodeGen::FieldMemberName(std::string_view fieldName, int code, bool skipUnsupported) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  if (IsSupportedClass(typeClass)) return cat({MemberPrefix(typeClass), fieldName});
  if (typeClass == FieldTypeClass::Unsupported && !skipUnsupported) return cat({"// UNSUPPORTED ", fieldName});
  return {};
}

std::string TWebServiceCodeGen::CFieldDeclaration(std::string_view fieldName, int code, bool gsoapForm,
                                                  std::int32_t length) const {
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      if (gsoapForm) return cat({"char            *sz_", fieldName, ";"});
      return cat({"char            sz_", fieldName, "[", std::to_string(static_cast<std::int64_t>(length) + 1), "];"});
    case FieldTypeClass::Integer:
      return cat({"int             i_", fieldName, ";"});
    case FieldTypeClass::Float:
      return cat({"float           f_", fieldName, ";"});
    case FieldTypeClass::Date:
      if (gsoapForm) return cat({ServiceNamespace, "__date_t      d_", fieldName, ";"});
      return cat({"pq7_date_t      d_", fieldName, ";"});
    case FieldTypeClass::Boolean:
      return cat({"bool            b_", fieldName, ";"});
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::BuildStructMembers(int objectIndex, bool gsoapForm) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string declaration =
        CFieldDeclaration(field.FieldName, SqlTypeCode(field.FieldType), gsoapForm, field.FieldLength);
    if (declaration.empty()) continue;
    out.append("  ").append(declaration).append(kCrLf);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildDefineFields(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string define = defineName(table, field);
    const std::size_t blanks = define.size() < 47 ? 48 - define.size() : 1;
    out.append("  #define ").append(define).append(blanks, ' ');
    out.append(1, kDq).append(field.FieldName).append(1, kDq).append(kCrLf);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildFillGetRecord(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out;
  for (const auto& field : table.Fields) {
    const int code = SqlTypeCode(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    if (!IsSupportedClass(typeClass)) continue;
    const std::string member = FieldMemberName(field.FieldName, code, false);
    const std::string define = defineName(table, field);
    const bool integer = typeClass == FieldTypeClass::Integer;
    out.append(kCrLf).append(kCrLf);
    out.append("// ").append(member).append(kCrLf);
    out.append(integer ? "try " : "try").append(kCrLf);
    out.append(" {").append(kCrLf);
    out.append("  field_pos = m_Command.Field(").append(define).append(").Pos();").append(kCrLf);
    switch (typeClass) {
      case FieldTypeClass::String:
        out.append(cat({"  strncpy(rec_ptr->", member, ", m_Command.Field(field_pos).asString(), sizeof(rec_ptr->",
                        member, ")-1);"}));
        out.append(kCrLf);
        break;
      case FieldTypeClass::Integer:
        out.append(cat({"  rec_ptr->", member, " = m_Command.Field(field_pos).asLong();"})).append(kCrLf);
        break;
      case FieldTypeClass::Float:
        out.append(cat({"  rec_ptr->", member, " = m_Command.Field(field_pos).asDouble();"})).append(kCrLf);
        break;
      case FieldTypeClass::Boolean:
        out.append(cat({"  rec_ptr->", member, " = m_Command.Field(field_pos).asBool();"})).append(kCrLf);
        break;
      default:  // date
        for (const std::string& line : {std::string("  if( m_Command.Field(field_pos).isNull() ) "),
                                        std::string("   {"),
                                        cat({"     rec_ptr->", member, ".valid = -1; "}),
                                        std::string("   }"),
                                        std::string("  else"),
                                        std::string("   {"),
                                        cat({"     rec_ptr->", member, ".date_time = m_Command.Field(", define,
                                             ").asDateTime();"}),
                                        cat({"     rec_ptr->", member, ".date_time.tm_year += 1900;"}),
                                        cat({"     rec_ptr->", member, ".date_time.tm_mon += 1;"}),
                                        cat({"     rec_ptr->", member, ".valid = 1;"}),
                                        std::string("   }")})
          out.append(line).append(kCrLf);
        break;
    }
    out.append(" }").append(kCrLf);
    out.append(integer ? "catch (SAException &) {}" : "catch(SAException &) {}");
  }
  return out;
}

std::string TWebServiceCodeGen::BuildListRecordMembers(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out;
  for (const auto& field : table.Fields) {
    const int code = SqlTypeCode(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    if (!IsSupportedClass(typeClass)) continue;
    const std::string member = FieldMemberName(field.FieldName, code, false);
    out.append(kCrLf).append(kCrLf).append("// ").append(member).append(kCrLf);
    switch (typeClass) {
      case FieldTypeClass::String:
        out.append(cat({"// strncpy(rec_ptr->", member, ", ???, sizeof(rec_ptr->", member, ")-1);"}));
        break;
      case FieldTypeClass::Date:
        out.append(cat({"// rec_ptr->", member, ".date_time.tm_year = ???+1900;", kCrLf, "// rec_ptr->", member,
                        ".date_time.tm_mon  = ???+1;", kCrLf, "// rec_ptr->", member,
                        ".date_time.tm_mday  = ???;", kCrLf, "// rec_ptr->", member, ".valid = 1;"}));
        break;
      default:
        out.append(cat({"// rec_ptr->", member, " = ???;"}));
        break;
    }
  }
  return out;
}

std::string TWebServiceCodeGen::BuildInsertStatement(int objectIndex) const {
  const std::vector<const schema::Field_record*> written = writtenFields(*this, object(objectIndex));
  std::string out(kCrLf);
  if (written.empty()) return out;
  for (std::size_t k = 0; k + 1 < written.size(); ++k)
    out.append("sql_stmt += ").append(1, kDq).append(written[k]->FieldName).append(", ").append(1, kDq)
        .append(";").append(kCrLf);
  out.append("sql_stmt += ").append(1, kDq).append(written.back()->FieldName).append(") values(");
  for (std::size_t k = 1; k < written.size(); ++k) out.append(":").append(std::to_string(k)).append(", ");
  out.append(":").append(std::to_string(written.size())).append(")").append(1, kDq).append(";").append(kCrLf);
  return out;
}

std::string TWebServiceCodeGen::BuildUpdateStatement(int objectIndex) const {
  const std::vector<const schema::Field_record*> written = writtenFields(*this, object(objectIndex));
  std::string out(kCrLf);
  for (std::size_t k = 0; k < written.size(); ++k) {
    const bool last = k + 1 == written.size();
    out.append("sql_stmt += ").append(1, kDq).append(written[k]->FieldName).append("=:")
        .append(std::to_string(k + 1)).append(last ? " " : ", ").append(1, kDq).append(";");
    if (!last) out.append(kCrLf);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildParamBinding(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  int k = 0;
  for (const auto& field : table.Fields) {
    if (field.FieldIdentity) continue;
    const int code = SqlTypeCode(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    out.append(kCrLf);
    // A column without a member is not in the statements and takes no number.
    if (!IsSupportedClass(typeClass)) continue;
    ++k;
    const std::string member = FieldMemberName(field.FieldName, code, false);
    const std::string number = std::to_string(k);
    out.append(kCrLf).append("// ").append(member);
    const auto setter = [&](std::string_view kind) {
      out.append(kCrLf).append(cat({"m_Command.Param(", number, ").setAs", kind, "() = rec_ptr->", member, ";"}));
    };
    switch (typeClass) {
      case FieldTypeClass::String:
        setter("String");
        break;
      case FieldTypeClass::Integer:
        setter("Long");
        break;
      case FieldTypeClass::Float:
        setter("Double");
        break;
      case FieldTypeClass::Boolean:
        setter("Bool");
        break;
      default:  // date
        for (const std::string& line :
             {cat({"if( rec_ptr->", member, ".valid == 0 ) "}), std::string(" {"),
              cat({"   m_Command.Param(", number, ").setAsDateTime() = SADateTime::currentDateTime(); "}),
              std::string(" }"), cat({"else if( rec_ptr->", member, ".valid == 1 ) // use user values"}),
              std::string(" {"), cat({"  d = rec_ptr->", member, ".date_time;"}),
              cat({"  m_Command.Param(", number,
                   ").setAsDateTime() = SADateTime(d.tm_year, d.tm_mon, d.tm_mday, d.tm_hour, d.tm_min, d.tm_sec);"}),
              std::string(" }"), cat({" else if( rec_ptr->", member, ".valid == -1 ) "}),
              cat({"  m_Command.Param(", number, ").setAsNull();"})})
          out.append(kCrLf).append(line);
        break;
    }
  }
  return out;
}

std::string TWebServiceCodeGen::BuildGetColPosition(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string member = FieldMemberName(field.FieldName, SqlTypeCode(field.FieldType), false);
    out.append(kCrLf).append(kCrLf);
    for (const std::string& line :
         {cat({"// ", member}), std::string("try"), std::string(" {"),
          cat({"  field_pos[fp_counter] = m_Command.Field(", defineName(table, field), ").Pos();"}),
          std::string(" }"), std::string("catch( SAException & )"), std::string(" {"),
          std::string("  field_pos[fp_counter]=-1;"), std::string(" }")})
      out.append(line).append(kCrLf);
    out.append("fp_counter++;");
  }
  return out;
}

std::string TWebServiceCodeGen::BuildFillGetRecordSet(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    const int code = SqlTypeCode(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    if (!IsSupportedClass(typeClass)) continue;
    const std::string member = FieldMemberName(field.FieldName, code, false);
    const std::string position = std::to_string(i);
    const std::string fieldAt = cat({"m_Command.Field(field_pos[", position, "])"});
    out.append(kCrLf).append("// ").append(member).append(kCrLf);
    out.append("if (field_pos[").append(position).append("]!=-1){").append(kCrLf);
    switch (typeClass) {
      case FieldTypeClass::String:
        out.append(cat({"strncpy(rec_ptr->", member, ", ", fieldAt, ".asString(), sizeof(rec_ptr->", member,
                        ")-1);"}));
        out.append(kCrLf);
        break;
      case FieldTypeClass::Integer:
        out.append(cat({"rec_ptr->", member, " = ", fieldAt, ".asLong();"})).append(kCrLf);
        break;
      case FieldTypeClass::Float:
        out.append(cat({"rec_ptr->", member, " = ", fieldAt, ".asDouble();"})).append(kCrLf);
        break;
      case FieldTypeClass::Boolean:
        out.append(cat({"rec_ptr->", member, " = ", fieldAt, ".asBool();"})).append(kCrLf);
        break;
      default:  // date
        for (const std::string& line :
             {cat({"if( ", fieldAt, ".isNull() ) { rec_ptr->", member, ".valid = -1; }"}), std::string(" else"),
              std::string("{"), cat({" rec_ptr->", member, ".date_time = ", fieldAt, ".asDateTime();"}),
              cat({" rec_ptr->", member, ".date_time.tm_year += 1900;"}),
              cat({" rec_ptr->", member, ".date_time.tm_mon += 1;"}), cat({" rec_ptr->", member, ".valid = 1;"}),
              std::string("}"), std::string()})
          out.append(line).append(kCrLf);
        break;
    }
    out.append("}");
  }
  std::string readsR;
  readsR.reserve(out.size());
  constexpr std::string_view kRecPtr = "rec_ptr->";
  std::size_t start = 0;
  for (std::size_t pos = out.find(kRecPtr); pos != std::string::npos; pos = out.find(kRecPtr, start)) {
    readsR.append(out, start, pos - start).append("r->");
    start = pos + kRecPtr.size();
  }
  readsR.append(out, start, std::string::npos);
  return readsR;
}

std::string TWebServiceCodeGen::BuildColNameTypeStruct(int objectIndex) const {
  const auto& table = object(objectIndex);
  std::string out(kCrLf);
  for (const auto& field : table.Fields)
    out.append("{").append(defineName(table, field)).append(",").append(std::to_string(SqlTypeCode(field.FieldType)))
        .append("},").append(kCrLf);
  return out;
}

std::string TWebServiceCodeGen::BuildIncludeDirs(std::string_view prefix) {
  std::vector<std::string> folders;
  folders.emplace_back(".\\SRC\\SQLAPI\\INCLUDE");
  const std::string clientBase = cat({prefix, "..\\..\\SRC\\SQLAPI\\INCLUDE"});
  folders.push_back(clientBase);
  for (const std::string_view client : kClientFolders) folders.push_back(cat({clientBase, "\\", client, "_WIN32"}));
  for (const char* folder : {".\\SRC\\INCLUDE", ".", "..\\..", "..\\..\\..", "..\\..\\SRC\\INCLUDE",
                             "..\\..\\..\\SRC\\INCLUDE", ".\\gSOAP", ".\\..\\..\\gSOAP"})
    folders.emplace_back(folder);
  std::string out;
  for (const std::string& folder : folders) out.append("/I ").append(1, kDq).append(folder).append(1, kDq).append(" ");
  return out;
}

std::string TWebServiceCodeGen::BuildIncludeDirsVs2005() {
  std::vector<std::string> folders = {"..\\..\\SRC\\SQLAPI\\INCLUDE", ".\\SRC\\SQLAPI\\INCLUDE"};
  for (const std::string_view client : kClientFolders)
    folders.push_back(cat({".\\SRC\\SQLAPI\\INCLUDE\\", client, "_WIN32"}));
  for (const char* folder : {"..\\..\\SRC\\INCLUDE", "..\\..", "..\\..\\SRC\\INCLUDE", "..\\..\\gSOAP"})
    folders.emplace_back(folder);
  std::string out;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) out.append(",");
    out.append(folders[i]);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildIncludeDirsVs2005Lib() {
  const std::string list = BuildIncludeDirsVs2005();
  constexpr std::string_view kUpTwo = "..\\..";
  std::string out;
  std::size_t start = 0;
  for (std::size_t pos = list.find(kUpTwo); pos != std::string::npos; pos = list.find(kUpTwo, start)) {
    out.append(list, start, pos - start).append(".");
    start = pos + kUpTwo.size();
  }
  out.append(list, start, std::string::npos);
  return out;
}

}  // namespace quillmar::codegen
