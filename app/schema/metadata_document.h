// The metadata document: the stored form of a data model with the database
// login and the service description, written by the wizard into the project
// folder and read back by the generator and the tools.
//
// Layout: XML 1.0 in UTF-8 without a byte-order mark, the declaration, then
// the root VntlClient; every element on its own line, indented two blanks per
// level below the root, lines ended by CR LF; "&", "<", ">", "'" and '"'
// written as entities, and in attribute values TAB, LF and CR as character
// references (in element text CR), so that every reader gets them back;
// characters XML 1.0 cannot carry get a visible stand-in (see
// HoldsUnwritableCharacter); booleans "-1" and "0". Below the root: SQLServer,
// WebService, DatabaseViews, DatabaseTables, DatabaseUserData.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/data_model.h"

namespace quillmar::schema {

// The values of the SQLServer and WebService sections as the wizard has them.
// The database password is not among them: it is never written.
struct MetadataDocumentValues {
  std::string DatabaseName;
  std::string ServerIP;
  std::string OracleSID;
  int ServerType = 0;  // 0 SQL Server 2000, 1 SQL Server 2005, 2 MySQL, 3 Oracle, 4 DB2, 5 Access
  std::string UserID;
  std::string ServiceName;  // LibraryName is written as ServiceName + "Core"
  std::string DefaultServiceURL;
  std::string ServicePort;  // as typed
  std::string ServiceNamespace;
  std::string CodeVersion;
};

// Writes XML text in the document's layout, element by element, straight
// into a string: the declaration first, each element on its own line at two
// blanks per level, CR LF line ends, text escaped as the layout says. An
// element without text or children is written in its empty form.
class DocumentWriter {
 public:
  DocumentWriter();

  // Opens an element; attributes may follow until its first child.
  void startElement(std::string_view name);
  void attribute(std::string_view name, std::string_view value);
  // Closes the innermost open element.
  void endElement();
  // A whole element holding only text (the empty form for empty text).
  void textElement(std::string_view name, std::string_view text);

  // The text so far; complete once every element is closed.
  const std::string& text() const noexcept { return m_text; }
  std::string takeText() noexcept { return std::move(m_text); }

 private:
  struct OpenElement {
    std::string name;
    bool hasChildren;
  };
  void beforeChild();

  std::string m_text;
  std::vector<OpenElement> m_open;
};

// True when the name holds a character that an XML 1.0 document cannot
// carry, so that the writer puts a visible stand-in in its place: a control
// character other than TAB, LF and CR, a byte sequence that is not
// well-formed UTF-8, U+FFFE or U+FFFF.
bool HoldsUnwritableCharacter(std::string_view name) noexcept;

// The 20 characters that cannot stand in an identifier the service builds
// code from: blank . " : ; } { [ ] ! @ $ % ^ & * ( ) ` #  (not the minus).
inline constexpr std::string_view kIllegalNameCharacters = " .\":;}{[]!@$%^&*()`#";

// True when the name holds one of kIllegalNameCharacters or a character the
// document cannot carry (HoldsUnwritableCharacter).
bool HoldsIllegalCharacter(const std::string& name) noexcept;

// Writes the object's DataObj, when the object is selected, and its fields;
// a field whose name was seen before in the object (without regard to case)
// is skipped. Counts illegal names in illegalNameCount.
void WriteObjectNode(DocumentWriter& writer, const TableView_record& object, int& illegalNameCount);

// Writes the field's FieldObj, unless its type is empty.
void WriteFieldNode(DocumentWriter& writer, const Field_record& field, int& illegalNameCount);

// The whole document's text for the wizard's state. The caller has copied
// the selection of its lists into the model first. Resets illegalNameCount to
// 0 and counts the names with illegal characters: the database name for a
// blank, object and field names for any of the 20.
std::string MetadataDocumentText(const MetadataDocumentValues& values, const ArrayOfTables& model,
                                 int& illegalNameCount);

// Writes the document to path, replacing the file. Throws
// std::runtime_error("Cannot create file <path> (<reason>)") when it cannot be saved;
// illegalNameCount then keeps the names counted.
void WriteMetadataXml(const std::filesystem::path& path, const MetadataDocumentValues& values,
                      const ArrayOfTables& model, int& illegalNameCount);

// Receives the text of a reading error.
using DocumentLog = std::function<void(const std::string&)>;

// Reads the data model of the document at path. A missing file leaves the
// model as passed. Every DataObj below the root (any depth, document order)
// becomes one selected object numbered anew from 0; an object marked
// read-only becomes a view. Any error (not well-formed, a DataObj without
// ObjType, a missing or unreadable ReadOnly, FieldPrimaryKey or
// FieldIdentity, a missing or non-numeric FieldLength) empties the model and
// hands its text to log (when log is set). A negative FieldLength reads as
// 512, or stays as it is with NegativeLength::Kept (the tools' model, which
// hands the length on as a field size). Element and attribute names are
// matched without regard to case.
enum class NegativeLength { As512, Kept };
void ReadDataModel(const std::filesystem::path& path, ArrayOfTables& model, const DocumentLog& log,
                   NegativeLength negativeLength = NegativeLength::As512);

// The same on a document held in memory.
void ReadDataModelFromText(const std::string& text, ArrayOfTables& model, const DocumentLog& log,
                           NegativeLength negativeLength = NegativeLength::As512);

}  // namespace quillmar::schema
