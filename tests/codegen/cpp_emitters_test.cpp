// The C++ data-access emitters against exact texts built from their rules.

#include <gtest/gtest.h>

#include "codegen/cpp_emitters.h"
#include "generator_fixture.h"
#include "schema/grid_file.h"

namespace quillmar::codegen {
namespace {

using testing::field;
using testing::ProgramFolder;
using testing::table;

// Spells out the padding in the expected defines as a number, so a wrong width shows up as a count
// and not as a run of blanks to be counted by eye.
std::string blanks(std::size_t count) { return std::string(count, ' '); }

// The block of BuildGetColPosition for one field: its comment line and the
// define of its column.
std::string colPositionBlock(const std::string& comment, const std::string& define) {
  // The block opens with two line breaks and ends without one, so blocks can be joined directly.
  // The increment stands after the catch, outside both branches: a column missing from the result
  // stores -1 and still uses up its slot, which keeps every later index lined up with its field.
  return "\r\n\r\n" + comment +
         "\r\n"
         "try\r\n"
         " {\r\n"
         "  field_pos[fp_counter] = m_Command.Field(" +
         define +
         ").Pos();\r\n"
         " }\r\n"
         "catch( SAException & )\r\n"
         " {\r\n"
         "  field_pos[fp_counter]=-1;\r\n"
         " }\r\n"
         "fp_counter++;";
}

// GoogleTest builds a new fixture object for each test, so tests may append tables or change field
// types in the model without affecting one another.
class CppEmitters : public ::testing::Test {
 protected:
  // Orders (OrderID identity), Tail (last column identity), Photos (an
  // unsupported column), Empty (no fields), OnlyIdentity, Numbers.
  void SetUp() override {
    // Tests address these tables by position, 0 for Orders up to 5 for Numbers, so a new table
    // belongs at the end; inserting one earlier would shift the indices. Tests that append their
    // own table take its index from the size of the list.
    gen = folder.generator({
        table("Orders", {field("OrderID", "int", 4, true), field("CustomerName", "varchar", 40),
                         field("OrderDate", "datetime", 8)}),
        table("Tail", {field("A", "int"), field("B", "varchar", 10), field("C", "int", 0, true)}),
        table("Photos",
              {field("Name", "varchar", 10), field("Photo", "varbinary", 100), field("Age", "int")}),
        table("Empty", {}),
        table("OnlyIdentity", {field("ID", "int", 4, true)}),
        table("Numbers", {field("Qty", "numeric", 10), field("Price", "decimal", 10), field("Flag", "bit"),
                          field("Rate", "float")}),
    });
  }

  // The generator's object at an index, as the template filling hands it
  // to the emitters.
  const schema::TableView_record& object(int index) const {
    // An index outside the model throws from at(), and so does a negative one, because the cast
    // turns it into a huge value. The result refers into the vector, so fetch it again after a
    // push_back, which may move the elements.
    return gen->Model.Tables.at(static_cast<std::size_t>(index));
  }

  // The INSERT and UPDATE statement texts of the object at an index.
  void expectStatements(int index, const std::string& insert, const std::string& update) const {
    // Both statements are built from the same object, so one call shows that they choose the same
    // columns and give them the same parameter numbers. EXPECT lets the UPDATE text be compared
    // even when the INSERT text differs.
    EXPECT_EQ(cpp::BuildInsertStatement(object(index), gen->TypeMap, gen->ServerType), insert);
    EXPECT_EQ(cpp::BuildUpdateStatement(object(index), gen->TypeMap, gen->ServerType), update);
  }

  // Declared before gen and therefore destroyed after it, so the folder outlasts the generator it
  // produced.
  ProgramFolder folder;
  // Empty until SetUp fills it; every helper and test dereferences it without a check.
  std::unique_ptr<TWebServiceCodeGen> gen;
};

// With the flag false, text becomes a fixed array with one element more than the column length:
// varchar 40 gives char[41], leaving room for the terminating zero.
TEST_F(CppEmitters, StructuresOfOrders) {
  EXPECT_EQ(cpp::BuildStructMembers(object(0), gen->TypeMap, false, gen->ServiceNamespace),
            "\r\n"
            "  int             i_OrderID;\r\n"
            "  char            sz_CustomerName[41];\r\n"
            "  pq7_date_t      d_OrderDate;\r\n");
  // With the flag true, text becomes a pointer, so the column length no longer appears, and the
  // date type carries another prefix. Six blanks follow the date type in both variants, so the
  // longer shop__date_t pushes its member name two columns further right than the others.
  EXPECT_EQ(cpp::BuildStructMembers(object(0), gen->TypeMap, true, gen->ServiceNamespace),
            "\r\n"
            "  int             i_OrderID;\r\n"
            "  char            *sz_CustomerName;\r\n"
            "  shop__date_t      d_OrderDate;\r\n");
  // Member names start in column 19 after the two-blank indent.
  EXPECT_EQ(
      cpp::BuildStructMembers(object(0), gen->TypeMap, false, gen->ServiceNamespace).find("i_OrderID") - 2,
      18u);
}

// The two exact types part ways here: numeric gets an int member with the i_ prefix, while decimal
// shares float and f_ with the float column. The given length of 10 leaves no trace in either
// member.
TEST_F(CppEmitters, NumericIsIntegerDecimalIsFloat) {
  EXPECT_EQ(cpp::BuildStructMembers(object(5), gen->TypeMap, false, gen->ServiceNamespace),
            "\r\n"
            "  int             i_Qty;\r\n"
            "  float           f_Price;\r\n"
            "  bool            b_Flag;\r\n"
            "  float           f_Rate;\r\n");
}

TEST_F(CppEmitters, DefinesOfOrders) {
  // The define name is table and column in upper case, while the quoted text keeps the column's
  // own spelling. Name and blanks together fill 48 characters: ORDERS_ORDERID has 14 and gets 34,
  // ORDERS_CUSTOMERNAME has 19 and gets 29, ORDERS_ORDERDATE has 16 and gets 32.
  EXPECT_EQ(cpp::BuildDefineFields(object(0)),
            "\r\n"
            "  #define ORDERS_ORDERID" +
                blanks(34) +
                "\"OrderID\"\r\n"
                "  #define ORDERS_CUSTOMERNAME" +
                blanks(29) +
                "\"CustomerName\"\r\n"
                "  #define ORDERS_ORDERDATE" +
                blanks(32) + "\"OrderDate\"\r\n");
}

TEST_F(CppEmitters, DefinesAtTheLengthLimits) {
  // "T_" + name: defines of 46, 47 and 48 characters.
  const std::string n44(44, 'a'), n45(45, 'b'), n46(46, 'c');
  gen->Model.Tables.push_back(table("T", {field(n44, "int"), field(n45, "int"), field(n46, "int")}));
  // Taken after the push_back, so it is the index of the table just added.
  const int index = static_cast<int>(gen->Model.Tables.size()) - 1;
  // Padding fills up to 48 characters but never drops below one blank: 46 gets 2, 47 gets 1, and
  // 48, which would get none, still gets 1. Without that minimum the quoted name would touch the
  // define name.
  EXPECT_EQ(cpp::BuildDefineFields(object(index)),
            "\r\n"
            "  #define T_" +
                std::string(44, 'A') + blanks(2) + "\"" + n44 +
                "\"\r\n"
                "  #define T_" +
                std::string(45, 'B') + blanks(1) + "\"" + n45 +
                "\"\r\n"
                "  #define T_" +
                std::string(46, 'C') + blanks(1) + "\"" + n46 + "\"\r\n");
}

TEST_F(CppEmitters, FillGetRecordOfOrders) {
  // Each field is looked up by its define and then read by position inside its own try, so a
  // column absent from the result leaves its member as it was and the following fields are still
  // read. The date parts are shifted because struct tm counts years from 1900 and months from 0:
  // 124 and 0 become 2024 and 1. The comparison is exact down to blanks; the integer block has
  // "try " with a trailing blank, the text and date blocks do not.
  EXPECT_EQ(cpp::BuildFillGetRecord(object(0), gen->TypeMap),
            "\r\n\r\n"
            "// i_OrderID\r\n"
            "try \r\n"
            " {\r\n"
            "  field_pos = m_Command.Field(ORDERS_ORDERID).Pos();\r\n"
            "  rec_ptr->i_OrderID = m_Command.Field(field_pos).asLong();\r\n"
            " }\r\n"
            "catch (SAException &) {}"
            "\r\n\r\n"
            "// sz_CustomerName\r\n"
            "try\r\n"
            " {\r\n"
            "  field_pos = m_Command.Field(ORDERS_CUSTOMERNAME).Pos();\r\n"
            "  strncpy(rec_ptr->sz_CustomerName, m_Command.Field(field_pos).asString(), "
            "sizeof(rec_ptr->sz_CustomerName)-1);\r\n"
            " }\r\n"
            "catch(SAException &) {}"
            "\r\n\r\n"
            "// d_OrderDate\r\n"
            "try\r\n"
            " {\r\n"
            "  field_pos = m_Command.Field(ORDERS_ORDERDATE).Pos();\r\n"
            "  if( m_Command.Field(field_pos).isNull() ) \r\n"
            "   {\r\n"
            "     rec_ptr->d_OrderDate.valid = -1; \r\n"
            "   }\r\n"
            "  else\r\n"
            "   {\r\n"
            "     rec_ptr->d_OrderDate.date_time = m_Command.Field(ORDERS_ORDERDATE).asDateTime();\r\n"
            "     rec_ptr->d_OrderDate.date_time.tm_year += 1900;\r\n"
            "     rec_ptr->d_OrderDate.date_time.tm_mon += 1;\r\n"
            "     rec_ptr->d_OrderDate.valid = 1;\r\n"
            "   }\r\n"
            " }\r\n"
            "catch(SAException &) {}");
}

TEST_F(CppEmitters, FloatAndBooleanReads) {
  // Only fragments are searched for, since the full block layout is already compared for Orders.
  // The last check confirms that numeric goes through the integer block, recognisable by the blank
  // after try.
  const std::string text = cpp::BuildFillGetRecord(object(5), gen->TypeMap);
  EXPECT_NE(text.find("  rec_ptr->f_Price = m_Command.Field(field_pos).asDouble();\r\n"), std::string::npos);
  EXPECT_NE(text.find("  rec_ptr->b_Flag = m_Command.Field(field_pos).asBool();\r\n"), std::string::npos);
  EXPECT_NE(text.find("// i_Qty\r\ntry \r\n"), std::string::npos);
}

TEST_F(CppEmitters, InsertUpdateAndBindingOfOrders) {
  // OrderID is an identity, so it is left out and numbering starts at 1 with CustomerName. The
  // texts hold neither the table name nor the opening parenthesis, so they continue a sql_stmt
  // that has already been started. The last written column is special: in INSERT it closes the
  // list and adds the values, in UPDATE it drops the comma and leaves a blank for whatever is
  // appended next.
  expectStatements(0,
                   "\r\n"
                   "sql_stmt += \"CustomerName, \";\r\n"
                   "sql_stmt += \"OrderDate) values(:1, :2)\";\r\n",
                   "\r\n"
                   "sql_stmt += \"CustomerName=:1, \";\r\n"
                   "sql_stmt += \"OrderDate=:2 \";");
  // The parameter numbers must match those in the statements above. A date has three states: valid
  // 0 writes the current time, 1 writes the record's own values, -1 writes NULL. This fits the
  // reading side, which sets -1 for NULL and stores calendar years and months, so the parts can go
  // to SADateTime unchanged. The identity column adds nothing here, not even an empty line.
  EXPECT_EQ(
      cpp::BuildParamBinding(object(0), gen->TypeMap),
      "\r\n"
      "\r\n"
      "\r\n// sz_CustomerName"
      "\r\nm_Command.Param(1).setAsString() = rec_ptr->sz_CustomerName;"
      "\r\n"
      "\r\n// d_OrderDate"
      "\r\nif( rec_ptr->d_OrderDate.valid == 0 ) "
      "\r\n {"
      "\r\n   m_Command.Param(2).setAsDateTime() = SADateTime::currentDateTime(); "
      "\r\n }"
      "\r\nelse if( rec_ptr->d_OrderDate.valid == 1 ) // use user values"
      "\r\n {"
      "\r\n  d = rec_ptr->d_OrderDate.date_time;"
      "\r\n  m_Command.Param(2).setAsDateTime() = SADateTime(d.tm_year, d.tm_mon, d.tm_mday, d.tm_hour, "
      "d.tm_min, d.tm_sec);"
      "\r\n }"
      "\r\n else if( rec_ptr->d_OrderDate.valid == -1 ) "
      "\r\n  m_Command.Param(2).setAsNull();");
}

TEST_F(CppEmitters, LastColumnIdentityClosesUpdateWithThePrecedingColumn) {
  // The identity stands last, so B has to close both lists. Picking the closing column by its
  // place among all fields would leave a comma after B and no values part.
  expectStatements(1,
                   "\r\n"
                   "sql_stmt += \"A, \";\r\n"
                   "sql_stmt += \"B) values(:1, :2)\";\r\n",
                   "\r\n"
                   "sql_stmt += \"A=:1, \";\r\n"
                   "sql_stmt += \"B=:2 \";");
}

TEST_F(CppEmitters, UnsupportedColumnHasNoMemberAndKeepsItsPosition) {
  // Photo has no member, so Age follows Name directly and the struct has fewer members than the
  // table has columns.
  EXPECT_EQ(cpp::BuildStructMembers(object(2), gen->TypeMap, false, gen->ServiceNamespace),
            "\r\n"
            "  char            sz_Name[11];\r\n"
            "  int             i_Age;\r\n");
  // The doubled comment sign is expected: the emitter puts its own in front of the member name,
  // and for such a column that name is itself the text "// UNSUPPORTED Photo".
  const std::string photoBlock = colPositionBlock("// // UNSUPPORTED Photo", "PHOTOS_PHOTO");
  EXPECT_NE(cpp::BuildGetColPosition(object(2), gen->TypeMap).find(photoBlock), std::string::npos);
  // This reader finds each column by name and has no slots to keep aligned, so it can drop Photo
  // altogether. The search is case-sensitive, so the upper-case PHOTOS_ defines of the other
  // columns do not match.
  EXPECT_EQ(cpp::BuildFillGetRecord(object(2), gen->TypeMap).find("Photo"), std::string::npos);
}

// Columns without a member (binary, long text, types outside every class) are
// left out of INSERT and UPDATE and take no parameter number: the record does
// not carry their value, so writing them would store NULL, and every update
// through a generated class would wipe them. The numbers :1..:n run over the
// written columns, so every parameter of the statements is bound. The binding
// text still gives such a column its empty line.
TEST_F(CppEmitters, ColumnsWithoutMemberAreNotWritten) {
  struct Case {
    const char* name;
    schema::ArrayOfFields fields;
    std::string insert;
    std::string update;
    std::string binding;
  };
  // In the second case Name and Qty take :1 and :2, and Qty closes the lists although three fields
  // follow it. In the binding text Notes and Memo leave one line break each, while the identity Id
  // leaves none, which gives the two breaks at the end.
  const Case cases[] = {
      {"binary column between two written ones",
       {field("A", "int"), field("B", "varbinary", 100), field("C", "varchar", 10)},
       "\r\n"
       "sql_stmt += \"A, \";\r\n"
       "sql_stmt += \"C) values(:1, :2)\";\r\n",
       "\r\n"
       "sql_stmt += \"A=:1, \";\r\n"
       "sql_stmt += \"C=:2 \";",
       "\r\n"
       "\r\n"
       "\r\n// i_A"
       "\r\nm_Command.Param(1).setAsLong() = rec_ptr->i_A;"
       "\r\n"
       "\r\n"
       "\r\n// sz_C"
       "\r\nm_Command.Param(2).setAsString() = rec_ptr->sz_C;"},
      {"last written column closes the lists before long text and identity",
       {field("Name", "varchar", 10), field("Qty", "smallint"), field("Notes", "text"),
        field("Memo", "ntext"), field("Id", "int", 4, true)},
       "\r\n"
       "sql_stmt += \"Name, \";\r\n"
       "sql_stmt += \"Qty) values(:1, :2)\";\r\n",
       "\r\n"
       "sql_stmt += \"Name=:1, \";\r\n"
       "sql_stmt += \"Qty=:2 \";",
       "\r\n"
       "\r\n"
       "\r\n// sz_Name"
       "\r\nm_Command.Param(1).setAsString() = rec_ptr->sz_Name;"
       "\r\n"
       "\r\n// i_Qty"
       "\r\nm_Command.Param(2).setAsLong() = rec_ptr->i_Qty;"
       "\r\n"
       "\r\n"},
      {"types outside every class",
       {field("Guid", "uniqueidentifier"), field("Flag", "bit"), field("Any", "sql_variant"),
        field("Rate", "real")},
       "\r\n"
       "sql_stmt += \"Flag, \";\r\n"
       "sql_stmt += \"Rate) values(:1, :2)\";\r\n",
       "\r\n"
       "sql_stmt += \"Flag=:1, \";\r\n"
       "sql_stmt += \"Rate=:2 \";",
       "\r\n"
       "\r\n"
       "\r\n"
       "\r\n// b_Flag"
       "\r\nm_Command.Param(1).setAsBool() = rec_ptr->b_Flag;"
       "\r\n"
       "\r\n"
       "\r\n// f_Rate"
       "\r\nm_Command.Param(2).setAsDouble() = rec_ptr->f_Rate;"},
      {"a single written column",
       {field("Photo", "varbinary", 100), field("Day", "datetime")},
       "\r\n"
       "sql_stmt += \"Day) values(:1)\";\r\n",
       "\r\n"
       "sql_stmt += \"Day=:1 \";",
       "\r\n"
       "\r\n"
       "\r\n"
       "\r\n// d_Day"
       "\r\nif( rec_ptr->d_Day.valid == 0 ) "
       "\r\n {"
       "\r\n   m_Command.Param(1).setAsDateTime() = SADateTime::currentDateTime(); "
       "\r\n }"
       "\r\nelse if( rec_ptr->d_Day.valid == 1 ) // use user values"
       "\r\n {"
       "\r\n  d = rec_ptr->d_Day.date_time;"
       "\r\n  m_Command.Param(1).setAsDateTime() = SADateTime(d.tm_year, d.tm_mon, d.tm_mday, d.tm_hour, "
       "d.tm_min, d.tm_sec);"
       "\r\n }"
       "\r\n else if( rec_ptr->d_Day.valid == -1 ) "
       "\r\n  m_Command.Param(1).setAsNull();"},
      {"only identity and columns without member: the same as only identity",
       {field("ID", "int", 4, true), field("Blob", "varbinary", 100), field("Memo", "ntext")},
       "\r\n",
       "\r\n",
       "\r\n"
       "\r\n"
       "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass adds another table named T to the same model. The repeated name does no harm,
    // because the emitters are handed the object found by its index.
    gen->Model.Tables.push_back(table("T", c.fields));
    const int index = static_cast<int>(gen->Model.Tables.size()) - 1;
    expectStatements(index, c.insert, c.update);
    EXPECT_EQ(cpp::BuildParamBinding(object(index), gen->TypeMap), c.binding);
  }
}

TEST_F(CppEmitters, GetColPositionNumbersEveryField) {
  // The identity column is included here, unlike in the written columns, because it is still read.
  // The blocks follow field order, so slot n of field_pos belongs to field n.
  EXPECT_EQ(cpp::BuildGetColPosition(object(0), gen->TypeMap),
            "\r\n" + colPositionBlock("// i_OrderID", "ORDERS_ORDERID") +
                colPositionBlock("// sz_CustomerName", "ORDERS_CUSTOMERNAME") +
                colPositionBlock("// d_OrderDate", "ORDERS_ORDERDATE"));
}

TEST_F(CppEmitters, FillGetRecordSetOfOrdersReadsR) {
  // The indices are written out as literals and must agree with the order in which
  // BuildGetColPosition fills field_pos. A slot of -1 marks a column the result does not have; the
  // guard skips the read and the member keeps its value. Positions are looked up once beforehand,
  // so no define appears in this text.
  EXPECT_EQ(cpp::BuildFillGetRecordSet(object(0), gen->TypeMap),
            "\r\n"
            "\r\n// i_OrderID\r\n"
            "if (field_pos[0]!=-1){\r\n"
            "r->i_OrderID = m_Command.Field(field_pos[0]).asLong();\r\n"
            "}"
            "\r\n// sz_CustomerName\r\n"
            "if (field_pos[1]!=-1){\r\n"
            "strncpy(r->sz_CustomerName, m_Command.Field(field_pos[1]).asString(), "
            "sizeof(r->sz_CustomerName)-1);\r\n"
            "}"
            "\r\n// d_OrderDate\r\n"
            "if (field_pos[2]!=-1){\r\n"
            "if( m_Command.Field(field_pos[2]).isNull() ) { r->d_OrderDate.valid = -1; }\r\n"
            " else\r\n"
            "{\r\n"
            " r->d_OrderDate.date_time = m_Command.Field(field_pos[2]).asDateTime();\r\n"
            " r->d_OrderDate.date_time.tm_year += 1900;\r\n"
            " r->d_OrderDate.date_time.tm_mon += 1;\r\n"
            " r->d_OrderDate.valid = 1;\r\n"
            "}\r\n"
            "\r\n"
            "}");
  // The unsupported column keeps its position: Age reads field_pos[2].
  EXPECT_NE(cpp::BuildFillGetRecordSet(object(2), gen->TypeMap)
                .find("r->i_Age = m_Command.Field(field_pos[2]).asLong();"),
            std::string::npos);
}

TEST_F(CppEmitters, ColumnNamesAndCodes) {
  // Each entry pairs the define of a column with its type code: 4 for int, 12 for varchar, 93 for
  // datetime. The last entry keeps its comma too, which C++ permits in a braced initializer.
  EXPECT_EQ(cpp::BuildColNameTypeStruct(object(0), gen->TypeMap),
            "\r\n{ORDERS_ORDERID,4},\r\n{ORDERS_CUSTOMERNAME,12},\r\n{ORDERS_ORDERDATE,93},\r\n");
  // A column without a member still gets an entry, here varbinary with -3, so the list covers all
  // three columns of Photos.
  EXPECT_EQ(cpp::BuildColNameTypeStruct(object(2), gen->TypeMap),
            "\r\n{PHOTOS_NAME,12},\r\n{PHOTOS_PHOTO,-3},\r\n{PHOTOS_AGE,4},\r\n");
}

TEST_F(CppEmitters, ListRecordMembersOfOrders) {
  EXPECT_EQ(cpp::BuildListRecordMembers(object(0), gen->TypeMap),
            "\r\n\r\n// i_OrderID\r\n// rec_ptr->i_OrderID = ???;"
            "\r\n\r\n// sz_CustomerName\r\n// strncpy(rec_ptr->sz_CustomerName, ???, "
            "sizeof(rec_ptr->sz_CustomerName)-1);"
            "\r\n\r\n// d_OrderDate\r\n"
            "// rec_ptr->d_OrderDate.date_time.tm_year = ???+1900;\r\n"
            "// rec_ptr->d_OrderDate.date_time.tm_mon  = ???+1;\r\n"
            "// rec_ptr->d_OrderDate.date_time.tm_mday  = ???;\r\n"
            "// rec_ptr->d_OrderDate.valid = 1;");
}

TEST_F(CppEmitters, ObjectWithoutFieldsAndWithOnlyIdentity) {
  // A table with no fields and one with nothing but an identity must give the same statement
  // texts: a lone line break, with no dangling comma or values part.
  for (const int index : {3, 4}) {
    expectStatements(index, "\r\n", "\r\n");
  }
  EXPECT_EQ(cpp::BuildParamBinding(object(4), gen->TypeMap), "\r\n");
  EXPECT_EQ(cpp::BuildStructMembers(object(3), gen->TypeMap, false, gen->ServiceNamespace), "\r\n");
  EXPECT_EQ(cpp::BuildDefineFields(object(3)), "\r\n");
  // Empty here, while most of the others return a line break: in this text and in the record
  // member list the leading breaks belong to each field, so no fields means no text at all.
  EXPECT_EQ(cpp::BuildFillGetRecord(object(3), gen->TypeMap), "");
  EXPECT_EQ(cpp::BuildListRecordMembers(object(3), gen->TypeMap), "");
  EXPECT_EQ(cpp::BuildGetColPosition(object(3), gen->TypeMap), "\r\n");
  EXPECT_EQ(cpp::BuildFillGetRecordSet(object(3), gen->TypeMap), "\r\n");
  EXPECT_EQ(cpp::BuildColNameTypeStruct(object(3), gen->TypeMap), "\r\n");
}

TEST_F(CppEmitters, MissingOrBrokenTypeStopsWithAConversionError) {
  // Only the second field is changed. The valid OrderID before it does not lead to a partial text;
  // the whole call ends in the exception.
  gen->Model.Tables[0].Fields[1].FieldType = "nosuchtype";
  EXPECT_THROW(cpp::BuildStructMembers(object(0), gen->TypeMap, false, gen->ServiceNamespace),
               schema::ConversionError);
  EXPECT_THROW(cpp::BuildInsertStatement(object(0), gen->TypeMap, gen->ServerType), schema::ConversionError);
  EXPECT_THROW(cpp::BuildUpdateStatement(object(0), gen->TypeMap, gen->ServerType), schema::ConversionError);
  // Replaces the type set above, so the remaining checks meet only this one. The direct
  // SqlTypeCode call shows that the error also arises without an emitter.
  gen->Model.Tables[0].Fields[1].FieldType = "broken";
  EXPECT_THROW(cpp::BuildFillGetRecordSet(object(0), gen->TypeMap), schema::ConversionError);
  EXPECT_THROW(gen->SqlTypeCode("broken"), schema::ConversionError);
}

TEST_F(CppEmitters, IncludeDirectoryLists) {
  // The order matters, because the expected texts are built by walking this list and are compared
  // whole.
  const std::string clients[] = {"DB2",   "IB", "INF",     "MY", "ODBC", "ORA",
                                 "ORA_7", "PG", "SQLBASE", "SS", "SYB"};
  std::string plain = "/I \".\\SRC\\SQLAPI\\INCLUDE\" /I \"..\\..\\SRC\\SQLAPI\\INCLUDE\" ";
  std::string prefixed = "/I \".\\SRC\\SQLAPI\\INCLUDE\" /I \"..\\..\\..\\SRC\\SQLAPI\\INCLUDE\" ";
  for (const auto& client : clients) {
    plain += "/I \"..\\..\\SRC\\SQLAPI\\INCLUDE\\" + client + "_WIN32\" ";
    prefixed += "/I \"..\\..\\..\\SRC\\SQLAPI\\INCLUDE\\" + client + "_WIN32\" ";
  }
  // Shared by both expectations below, which shows that the prefix does not reach these
  // directories.
  const std::string tail =
      "/I \".\\SRC\\INCLUDE\" /I \".\" /I \"..\\..\" /I \"..\\..\\..\" /I \"..\\..\\SRC\\INCLUDE\" "
      "/I \"..\\..\\..\\SRC\\INCLUDE\" /I \".\\gSOAP\" /I \".\\..\\..\\gSOAP\" ";
  EXPECT_EQ(cpp::BuildIncludeDirs(""), plain + tail);
  EXPECT_EQ(cpp::BuildIncludeDirs("..\\"), prefixed + tail);

  // This form is a plain comma-separated list without switches or quotes. The start has no
  // trailing comma and each later piece brings its own leading one, so the list neither ends in a
  // comma nor has an empty entry.
  std::string vs2005 = "..\\..\\SRC\\SQLAPI\\INCLUDE,.\\SRC\\SQLAPI\\INCLUDE";
  std::string vs2005Lib = ".\\SRC\\SQLAPI\\INCLUDE,.\\SRC\\SQLAPI\\INCLUDE";
  for (const auto& client : clients) {
    vs2005 += ",.\\SRC\\SQLAPI\\INCLUDE\\" + client + "_WIN32";
    vs2005Lib += ",.\\SRC\\SQLAPI\\INCLUDE\\" + client + "_WIN32";
  }
  vs2005 += ",..\\..\\SRC\\INCLUDE,..\\..,..\\..\\SRC\\INCLUDE,..\\..\\gSOAP";
  vs2005Lib += ",.\\SRC\\INCLUDE,.,.\\SRC\\INCLUDE,.\\gSOAP";
  EXPECT_EQ(cpp::BuildIncludeDirsVs2005(), vs2005);
  EXPECT_EQ(cpp::BuildIncludeDirsVs2005Lib(), vs2005Lib);
  // States the rule about empty entries on its own, so it stays checked if the expected text above
  // is edited.
  EXPECT_EQ(vs2005.find(",,"), std::string::npos);
}

TEST(FieldMemberName, ByClass) {
  struct Case {
    int code;
    bool skip;
    const char* expected;
  };
  // The prefix depends only on the type code. The flag matters for -4: false gives the UNSUPPORTED
  // comment text, true gives an empty name. Codes outside every class, such as -11, 91 and 0, give
  // an empty name even with the flag false, so callers must expect both forms for a column without
  // a member.
  const Case cases[] = {{12, false, "sz_Name"}, {-9, false, "sz_Name"}, {2, false, "i_Name"},
                        {-5, false, "i_Name"},  {3, false, "f_Name"},   {8, false, "f_Name"},
                        {93, false, "d_Name"},  {-7, false, "b_Name"},  {-4, false, "// UNSUPPORTED Name"},
                        {-4, true, ""},         {-11, false, ""},       {91, false, ""},
                        {0, false, ""}};
  // The code is added to the failure message because all rows share this one line.
  for (const Case& c : cases) EXPECT_EQ(cpp::FieldMemberName("Name", c.code, c.skip), c.expected) << c.code;
}

}  // namespace
}  // namespace quillmar::codegen
