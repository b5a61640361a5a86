// INSERT and UPDATE write only the columns that the record carries (no
// identity column, no column without a member such as long text, binary or
// blob columns): a column the record cannot hold would otherwise be written
// as NULL on every update. The parameters :1..:n run over these columns, so
// every parameter of the statements is bound.

#include "codegen/cpp_emitters.h"

#include <array>
#include <string>
#include <vector>

#include "codegen/code_names.h"
#include "codegen/emitter_text.h"
#include "codegen/field_type_class.h"
#include "text/ascii.h"

namespace quillmar::codegen::cpp {

namespace {

constexpr char kDq = '"';

// The name under which the generated code refers to a column: an identifier
// made of the object's and the column's names ("N" in front when the
// object's name begins with a digit).
std::string defineName(const schema::TableView_record& object, const schema::Field_record& field) {
  // The joined name is upper-cased as a whole, so object "order" and column "id" give ORDER_ID.
  // BuildDefineFields writes the #define, while BuildFillGetRecord, BuildGetColPosition and
  // BuildColNameTypeStruct refer to it. They must keep taking the name from here, or the generated
  // code would use a define that does not exist.
  return TokenIdentifier(
      CodeLanguage::C, "",
      ascii::uppered(IdentifierForm(object.ObjName) + "_" + IdentifierForm(field.FieldName)), "");
}

// The fields that INSERT and UPDATE write, in field order: the fields that
// are not identity fields and have a member (string, integer, float, date or
// boolean class). Parameter k is the k-th of them.
std::vector<const schema::Field_record*> writtenFields(const schema::TableView_record& table,
                                                       const SqlTypeMap& typeMap) {
  // The pointers lead into table.Fields, so the result may be used only while the table lives and
  // its field list is unchanged.
  std::vector<const schema::Field_record*> written;
  // BuildParamBinding applies the same two tests in a loop of its own. A change to one filter has
  // to be made in the other as well, or the parameter numbers in the SQL text and in the binding
  // drift apart.
  for (const auto& field : table.Fields)
    if (!field.FieldIdentity && IsSupportedClass(ClassOfTypeCode(typeMap.Code(field.FieldType))))
      written.push_back(&field);
  return written;
}

// Calls visit(field, position, member, class) for each field of the string,
// integer, float, date or boolean class, in field order; position counts
// all fields.
template <class Visit>
void forEachMemberField(const schema::TableView_record& table, const SqlTypeMap& typeMap, Visit visit) {
  // The index also advances over fields that are not visited, because BuildGetColPosition fills
  // one slot of field_pos for each field, with or without a member. For a string, a blob and an
  // integer column the visitor gets positions 0 and 2, not 0 and 1.
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    const int code = typeMap.Code(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    if (IsSupportedClass(typeClass))
      visit(field, i, FieldMemberName(field.FieldName, code, false), typeClass);
  }
}

// The statement that reads a column of a string, integer, float or boolean
// member from the client's field expression.
std::string readValue(FieldTypeClass typeClass, std::string_view member, std::string_view fieldExpression) {
  // Dates must not come here: they need several statements and a null check, which the callers
  // write themselves, and the default branch would treat them as booleans.
  switch (typeClass) {
    case FieldTypeClass::String:
      // The generated sizeof needs the member to be an array, as CFieldDeclaration declares it
      // outside the gSOAP form. On the gSOAP pointer it would give the size of a pointer. One byte
      // is held back for the terminating zero.
      return Cat({"strncpy(rec_ptr->", member, ", ", fieldExpression, ".asString(), sizeof(rec_ptr->", member,
                  ")-1);"});
    case FieldTypeClass::Integer:
      return Cat({"rec_ptr->", member, " = ", fieldExpression, ".asLong();"});
    case FieldTypeClass::Float:
      return Cat({"rec_ptr->", member, " = ", fieldExpression, ".asDouble();"});
    default:  // boolean
      return Cat({"rec_ptr->", member, " = ", fieldExpression, ".asBool();"});
  }
}

// The text of an SQL piece as the inside of the generated C++ literal.
std::string sqlLiteral(std::string_view columnName, std::int32_t serverType, std::string_view rest) {
  // The order matters: the name is first quoted for SQL and the result is then escaped for C. Done
  // the other way round, a double quote added as SQL delimiter would end the generated literal too
  // early.
  return CStringLiteralText(SqlColumnName(columnName, serverType) + std::string(rest));
}

// Both include lists append "_WIN32" to these names and keep this order. The array size has to be
// raised along with a new entry.
constexpr std::array<std::string_view, 11> kClientFolders = {"DB2",   "IB", "INF",     "MY", "ODBC", "ORA",
                                                             "ORA_7", "PG", "SQLBASE", "SS", "SYB"};

}  // namespace

std::string FieldMemberName(std::string_view fieldName, int code, bool skipUnsupported) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  if (IsSupportedClass(typeClass)) return Cat({MemberPrefix(typeClass), IdentifierForm(fieldName)});
  // The result starts with comment signs, so it is no usable member name. Callers that build
  // statements from the name must test the class first, as forEachMemberField does;
  // BuildGetColPosition uses the text only inside a comment.
  if (typeClass == FieldTypeClass::Unsupported && !skipUnsupported)
    return Cat({"// UNSUPPORTED ", IdentifierForm(fieldName)});
  return {};
}

std::string CFieldDeclaration(std::string_view fieldName, int code, bool gsoapForm, std::int32_t length,
                              std::string_view serviceNamespace) {
  const std::string name = IdentifierForm(fieldName);
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      if (gsoapForm) return Cat({"char            *sz_", name, ";"});
      // One element is added for the terminating zero, so length 50 declares [51]. The sum is made
      // in 64 bits because a length of 2147483647 would overflow a 32-bit addition.
      return Cat(
          {"char            sz_", name, "[", std::to_string(static_cast<std::int64_t>(length) + 1), "];"});
    case FieldTypeClass::Integer:
      return Cat({"int             i_", name, ";"});
    case FieldTypeClass::Float:
      return Cat({"float           f_", name, ";"});
    case FieldTypeClass::Date:
      if (gsoapForm)
        return Cat({TokenIdentifier(CodeLanguage::C, "", serviceNamespace, "__date_t"), "__date_t      d_",
                    name, ";"});
      return Cat({"pq7_date_t      d_", name, ";"});
    case FieldTypeClass::Boolean:
      return Cat({"bool            b_", name, ";"});
    // Unsupported and other classes have no declaration. The empty text is the signal on which
    // BuildStructMembers leaves the field out.
    default:
      return {};
  }
}

std::string BuildStructMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                               bool gsoapForm, std::string_view serviceNamespace) {
  // The text opens with a line break and closes each member with one, so a table without supported
  // fields gives a single CR LF.
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string declaration = CFieldDeclaration(field.FieldName, typeMap.Code(field.FieldType),
                                                      gsoapForm, field.FieldLength, serviceNamespace);
    if (declaration.empty()) continue;
    out.append("  ").append(declaration).append(kCrLf);
  }
  return out;
}

std::string BuildDefineFields(const schema::TableView_record& table) {
  std::string out(kCrLf);
  // Fields without a member get a define too, since BuildGetColPosition and BuildColNameTypeStruct
  // name them as well. That is why no type map is needed here.
  for (const auto& field : table.Fields) {
    const std::string define = defineName(table, field);
    // Names shorter than 47 characters are padded to 48, so ORDER_ID with its 8 characters is
    // followed by 40 blanks. Longer names keep one blank, without which the define and its value
    // would run together. The subtraction is reached only for short names and so cannot wrap
    // around.
    const std::size_t blanks = define.size() < 47 ? 48 - define.size() : 1;
    out.append("  #define ").append(define).append(blanks, ' ');
    // The value is the column name itself, escaped but not in identifier form, because the
    // generated code passes it to m_Command.Field to find the column in the result.
    out.append(1, kDq).append(CStringLiteralText(field.FieldName)).append(1, kDq).append(kCrLf);
  }
  return out;
}

std::string BuildFillGetRecord(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out;
  forEachMemberField(
      table, typeMap,
      [&](const schema::Field_record& field, std::size_t, const std::string& member,
          FieldTypeClass typeClass) {
        const std::string define = defineName(table, field);
        const bool integer = typeClass == FieldTypeClass::Integer;
        // Each column gets a try block of its own. If reading one throws an SAException, for
        // instance because the query did not select it, its handler swallows that and the
        // following columns are still read.
        out.append(kCrLf).append(kCrLf);
        out.append("// ").append(member).append(kCrLf);
        // The integer form differs from the others only in its blanks, here and at the catch; the
        // generated code means the same.
        out.append(integer ? "try " : "try").append(kCrLf);
        out.append(" {").append(kCrLf);
        // In this fragment field_pos is a single variable that is overwritten for each column,
        // whereas the fragments of BuildGetColPosition and BuildFillGetRecordSet use it as an
        // array.
        out.append("  field_pos = m_Command.Field(").append(define).append(").Pos();").append(kCrLf);
        // A null date is marked by valid = -1 and a read one by valid = 1. The C library's tm
        // counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and is
        // stored as 2024 and 3. BuildParamBinding passes these values on unchanged, so both
        // additions must stay in step with it.
        if (typeClass == FieldTypeClass::Date) {
          for (const std::string& line :
               {std::string("  if( m_Command.Field(field_pos).isNull() ) "), std::string("   {"),
                Cat({"     rec_ptr->", member, ".valid = -1; "}), std::string("   }"), std::string("  else"),
                std::string("   {"),
                Cat({"     rec_ptr->", member, ".date_time = m_Command.Field(", define, ").asDateTime();"}),
                Cat({"     rec_ptr->", member, ".date_time.tm_year += 1900;"}),
                Cat({"     rec_ptr->", member, ".date_time.tm_mon += 1;"}),
                Cat({"     rec_ptr->", member, ".valid = 1;"}), std::string("   }")})
            out.append(line).append(kCrLf);
        } else {
          out.append("  ").append(readValue(typeClass, member, "m_Command.Field(field_pos)")).append(kCrLf);
        }
        out.append(" }").append(kCrLf);
        out.append(integer ? "catch (SAException &) {}" : "catch(SAException &) {}");
      });
  return out;
}

std::string BuildListRecordMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out;
  forEachMemberField(
      table, typeMap,
      [&](const schema::Field_record&, std::size_t, const std::string& member, FieldTypeClass typeClass) {
        out.append(kCrLf).append(kCrLf).append("// ").append(member).append(kCrLf);
        switch (typeClass) {
          case FieldTypeClass::String:
            out.append(Cat({"// strncpy(rec_ptr->", member, ", ???, sizeof(rec_ptr->", member, ")-1);"}));
            break;
          case FieldTypeClass::Date:
            out.append(Cat({"// rec_ptr->", member, ".date_time.tm_year = ???+1900;", kCrLf, "// rec_ptr->",
                            member, ".date_time.tm_mon  = ???+1;", kCrLf, "// rec_ptr->", member,
                            ".date_time.tm_mday  = ???;", kCrLf, "// rec_ptr->", member, ".valid = 1;"}));
            break;
          default:
            out.append(Cat({"// rec_ptr->", member, " = ???;"}));
            break;
        }
      });
  return out;
}

std::string BuildInsertStatement(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::int32_t serverType) {
  const std::vector<const schema::Field_record*> written = writtenFields(table, typeMap);
  std::string out(kCrLf);
  // Without this return, written.back() would be called on an empty list, which is undefined.
  if (written.empty()) return out;
  // The text begins inside the column list, so the opening parenthesis must already be in
  // sql_stmt. For columns A and B the loop appends "A, " and the code after it appends "B)
  // values(:1, :2)".
  for (std::size_t k = 0; k + 1 < written.size(); ++k)
    out.append("sql_stmt += ")
        .append(1, kDq)
        .append(sqlLiteral(written[k]->FieldName, serverType, ", "))
        .append(1, kDq)
        .append(";")
        .append(kCrLf);
  out.append("sql_stmt += ")
      .append(1, kDq)
      .append(sqlLiteral(written.back()->FieldName, serverType, ") values("));
  // This loop writes the parameters 1 to n-1 with their commas; the last one follows separately
  // because the closing parenthesis comes after it.
  for (std::size_t k = 1; k < written.size(); ++k) out.append(":").append(std::to_string(k)).append(", ");
  out.append(":").append(std::to_string(written.size())).append(")").append(1, kDq).append(";").append(kCrLf);
  return out;
}

std::string BuildUpdateStatement(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::int32_t serverType) {
  const std::vector<const schema::Field_record*> written = writtenFields(table, typeMap);
  std::string out(kCrLf);
  for (std::size_t k = 0; k < written.size(); ++k) {
    const bool last = k + 1 == written.size();
    // Columns A and B give "A=:1, " and "B=:2 ". The last assignment ends in a blank instead of a
    // comma, so that a clause appended afterwards stays apart from the parameter number.
    const std::string assignment = "=:" + std::to_string(k + 1) + (last ? " " : ", ");
    out.append("sql_stmt += ")
        .append(1, kDq)
        .append(sqlLiteral(written[k]->FieldName, serverType, assignment))
        .append(1, kDq)
        .append(";");
    if (!last) out.append(kCrLf);
  }
  return out;
}

std::string BuildParamBinding(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out(kCrLf);
  // The number rises only for fields that pass both tests below. With an identity ID, a string
  // NAME, a blob PHOTO and an integer AGE, NAME is bound to 1 and AGE to 2, as in the INSERT and
  // UPDATE texts.
  int k = 0;
  for (const auto& field : table.Fields) {
    if (field.FieldIdentity) continue;
    const int code = typeMap.Code(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    // This break comes before the class test, so a column without a member still leaves a line
    // break in the output. That keeps this loop from simply using writtenFields.
    out.append(kCrLf);
    // A column without a member is not in the statements and takes no number.
    if (!IsSupportedClass(typeClass)) continue;
    ++k;
    const std::string member = FieldMemberName(field.FieldName, code, false);
    const std::string number = std::to_string(k);
    out.append(kCrLf).append("// ").append(member);
    const auto setter = [&](std::string_view kind) {
      out.append(kCrLf).append(
          Cat({"m_Command.Param(", number, ").setAs", kind, "() = rec_ptr->", member, ";"}));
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
      // The generated code chooses by valid: 0 stores the current time, 1 the date in the record
      // and -1 NULL. A record filled with zeros therefore saves the current time. The fragment
      // uses a variable d, which the surrounding generated function has to declare with the type
      // of date_time.
      default:  // date
        for (const std::string& line :
             {Cat({"if( rec_ptr->", member, ".valid == 0 ) "}), std::string(" {"),
              Cat({"   m_Command.Param(", number, ").setAsDateTime() = SADateTime::currentDateTime(); "}),
              std::string(" }"), Cat({"else if( rec_ptr->", member, ".valid == 1 ) // use user values"}),
              std::string(" {"), Cat({"  d = rec_ptr->", member, ".date_time;"}),
              Cat({"  m_Command.Param(", number,
                   ").setAsDateTime() = SADateTime(d.tm_year, d.tm_mon, d.tm_mday, d.tm_hour, d.tm_min, "
                   "d.tm_sec);"}),
              std::string(" }"), Cat({" else if( rec_ptr->", member, ".valid == -1 ) "}),
              Cat({"  m_Command.Param(", number, ").setAsNull();"})})
          out.append(kCrLf).append(line);
        break;
    }
  }
  return out;
}

std::string BuildGetColPosition(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out(kCrLf);
  // No field is skipped, not even one without a member, so that slot i belongs to field i as
  // BuildFillGetRecordSet expects, given that fp_counter starts at 0.
  for (const auto& field : table.Fields) {
    const std::string member = FieldMemberName(field.FieldName, typeMap.Code(field.FieldType), false);
    out.append(kCrLf).append(kCrLf);
    for (const std::string& line :
         {Cat({"// ", member}), std::string("try"), std::string(" {"),
          Cat({"  field_pos[fp_counter] = m_Command.Field(", defineName(table, field), ").Pos();"}),
          std::string(" }"), std::string("catch( SAException & )"), std::string(" {"),
          std::string("  field_pos[fp_counter]=-1;"), std::string(" }")})
      out.append(line).append(kCrLf);
    // The counter is raised after the catch block, so a column that was not found takes its slot
    // with -1 and the later ones keep their places.
    out.append("fp_counter++;");
  }
  return out;
}

std::string BuildFillGetRecordSet(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out(kCrLf);
  forEachMemberField(
      table, typeMap,
      [&](const schema::Field_record&, std::size_t i, const std::string& member, FieldTypeClass typeClass) {
        const std::string position = std::to_string(i);
        const std::string fieldAt = Cat({"m_Command.Field(field_pos[", position, "])"});
        out.append(kCrLf).append("// ").append(member).append(kCrLf);
        // The slot is -1 when BuildGetColPosition's code could not find the column. The member
        // then keeps its earlier value.
        out.append("if (field_pos[").append(position).append("]!=-1){").append(kCrLf);
        if (typeClass == FieldTypeClass::Date) {
          for (const std::string& line :
               {Cat({"if( ", fieldAt, ".isNull() ) { rec_ptr->", member, ".valid = -1; }"}),
                std::string(" else"), std::string("{"),
                Cat({" rec_ptr->", member, ".date_time = ", fieldAt, ".asDateTime();"}),
                Cat({" rec_ptr->", member, ".date_time.tm_year += 1900;"}),
                Cat({" rec_ptr->", member, ".date_time.tm_mon += 1;"}),
                Cat({" rec_ptr->", member, ".valid = 1;"}), std::string("}"), std::string()})
            out.append(line).append(kCrLf);
        } else {
          out.append(readValue(typeClass, member, fieldAt)).append(kCrLf);
        }
        out.append("}");
      });
  // readValue and the date lines write rec_ptr, but this fragment works on r. The replacement
  // covers the whole text at once, and a member name cannot be hit because "->" has no place in an
  // identifier.
  return ReplaceText(out, "rec_ptr->", "r->");
}

std::string BuildColNameTypeStruct(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out(kCrLf);
  // Each entry ends in a comma, the last included, which C and C++ permit in an initializer list.
  for (const auto& field : table.Fields)
    out.append("{")
        .append(defineName(table, field))
        .append(",")
        .append(std::to_string(typeMap.Code(field.FieldType)))
        .append("},")
        .append(kCrLf);
  return out;
}

std::string BuildIncludeDirs(std::string_view prefix) {
  std::vector<std::string> folders;
  folders.emplace_back(".\\SRC\\SQLAPI\\INCLUDE");
  // The prefix is joined without a separator, so it has to end in a backslash if it names a
  // folder: "..\" gives "..\..\..\SRC\SQLAPI\INCLUDE". It affects this folder and the client
  // folders below it, not the fixed ones.
  const std::string clientBase = Cat({prefix, "..\\..\\SRC\\SQLAPI\\INCLUDE"});
  folders.push_back(clientBase);
  for (const std::string_view client : kClientFolders)
    folders.push_back(Cat({clientBase, "\\", client, "_WIN32"}));
  for (const char* folder : {".\\SRC\\INCLUDE", ".", "..\\..", "..\\..\\..", "..\\..\\SRC\\INCLUDE",
                             "..\\..\\..\\SRC\\INCLUDE", ".\\gSOAP", ".\\..\\..\\gSOAP"})
    folders.emplace_back(folder);
  std::string out;
  // The quotes keep a path with blanks together as one argument. The list order is kept because
  // the compiler searches /I folders in the order given.
  for (const std::string& folder : folders)
    out.append("/I ").append(1, kDq).append(folder).append(1, kDq).append(" ");
  return out;
}

std::string BuildIncludeDirsVs2005() {
  std::vector<std::string> folders = {"..\\..\\SRC\\SQLAPI\\INCLUDE", ".\\SRC\\SQLAPI\\INCLUDE"};
  for (const std::string_view client : kClientFolders)
    folders.push_back(Cat({".\\SRC\\SQLAPI\\INCLUDE\\", client, "_WIN32"}));
  for (const char* folder : {"..\\..\\SRC\\INCLUDE", "..\\..", "..\\..\\SRC\\INCLUDE", "..\\..\\gSOAP"})
    folders.emplace_back(folder);
  std::string out;
  // This list is separated by commas, without /I, quotes or a trailing separator, unlike the
  // command-line form of BuildIncludeDirs.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) out.append(",");
    out.append(folders[i]);
  }
  return out;
}

// Each step of two folders up becomes the current folder, so "..\..\gSOAP" turns into ".\gSOAP".
// Entries that already start with ".\" contain no match and stay as they are.
std::string BuildIncludeDirsVs2005Lib() { return ReplaceText(BuildIncludeDirsVs2005(), "..\\..", "."); }

}  // namespace quillmar::codegen::cpp
