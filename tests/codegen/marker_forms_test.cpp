// Names from the database and the document in the template markers: what a
// marker gives without a form, the forms a template asks for
// ({{__NAME:FORM__}}), names that hold markers, the template's mistakes, and
// the names that cannot be written into code at all.

#include <gtest/gtest.h>

#include <string>

#include "codegen/code_names.h"
#include "codegen/template_text.h"
#include "generator_fixture.h"

namespace quillmar::codegen {
namespace {

using testing::field;
using testing::ProgramFolder;
using testing::table;

const std::string kInjection = "t\"+(puts(\"INJECTED\")*0)?\"t\":\"";

class MarkerForms : public ::testing::Test {
 protected:
  void SetUp() override {
    gen = folder.generator({table("Orders", {field("id", "int", 4, true), field("name", "varchar", 20)})});
    gen->CodeVersion = "1.0\r\n*/ evil(); /*";
    gen->UserID = "u\"); system(\"x";
    gen->DefaultServiceURL = "http://shop.example/a?b'c";
    gen->ServiceNamespace = "ns\"x";
    auto& object = gen->Model.Tables[0];
    object.ObjName = kInjection;
    object.ObjModuleName = "mod\\ule */ it's\nx";
    object.ObjClassName = "Cclass-name \"x\"";
  }

  std::string fill(const std::string& text) { return gen->ProcessTemplateText(text, 0); }

  // The message of the Error that filling the text throws; a failure when
  // the fill throws none.
  template <class Error>
  std::string fillError(const std::string& text) {
    try {
      fill(text);
    } catch (const Error& error) {
      return error.what();
    }
    ADD_FAILURE() << "no error";
    return {};
  }

  ProgramFolder folder;
  std::unique_ptr<TWebServiceCodeGen> gen;
};

TEST_F(MarkerForms, WithoutAFormNamesAreIdentifiersAndDocumentTextsInert) {
  EXPECT_EQ(
      fill("{{__TABLE_NAME__}}|{{__CLASS_NAME__}}|{{__MODULE_NAME__}}|{{__RECORD_STRUCTURE_NAME__}}|"
           "{{__NAKED_CLASS_NAME__}}|{{__CLASS_NAME_DOTNET__}}|{{__LOWERCASE_TABLE_NAME_DOTNET__}}|"
           "{{__JAVA_REC_NAME__}}|{{__JAVA_CLASS_NAME__}}|{{__TABLE_NAME_WS__}}|{{__CLASS_NAME_RB_WS__}}|"
           "{{__EXAMPLE_FILENAME__}}|{{__WS_NAMESPACE__}}"),
      "t___puts__INJECTED___0___t___|Cclass_name__x_|mod_ule____it_s_x|t___puts__injected___0___t____t|"
      "class_name__x_|classnamex|tputsinjected0t|TPutsInjected0T|classnamex|t---puts--INJECTED---0---t---|"
      "class-name--x-|mod_ule____it_s_xExample.CPP|ns_x\r\n");
  EXPECT_EQ(fill("{{__VERSION__}}|{{__SERVER_UID__}}|{{__WS_URL__}}"),
            "1.0___/ evil(); /_|u_); system(_x|http://shop.example/a_b_c\r\n");
}

TEST_F(MarkerForms, StringAndSqlFormsCarryTheNameExactly) {
  // MySQL (server type 2) quotes with backticks; the literal is C's.
  EXPECT_EQ(fill("\"{{__TABLE_NAME:SQL_C__}}\""),
            "\"`t\\\"+(puts(\\\"INJECTED\\\")*0)\\?\\\"t\\\":\\\"`\"\r\n");
  gen->ServerType = 3;
  EXPECT_EQ(fill("\"{{__table_name:sql_c__}}\""),
            "\"\\\"t\\\"\\\"+(puts(\\\"\\\"INJECTED\\\"\\\")*0)\\?\\\"\\\"t\\\"\\\":\\\"\\\"\\\"\"\r\n");
  gen->ServerType = 1;
  EXPECT_EQ(fill("{{__TABLE_NAME:SQL_VB__}}"), "[t\"\"+(puts(\"\"INJECTED\"\")*0)?\"\"t\"\":\"\"]\r\n");
  EXPECT_EQ(fill("{{__TABLE_NAME:STR_JAVA__}}"), "t\\\"+(puts(\\\"INJECTED\\\")*0)?\\\"t\\\":\\\"\r\n");
  EXPECT_EQ(fill("{{__MODULE_NAME:STR_PAS__}}"), "mod\\ule */ it''s'#10'x\r\n");
  EXPECT_EQ(fill("{{__MODULE_NAME:STR_CS__}}"), "mod\\\\ule */ it's\\u000Ax\r\n");
  EXPECT_EQ(fill("{{__MODULE_NAME:STR_RB__}}"), "mod\\ule */ it's\" + Chr(10) + \"x\r\n");
  EXPECT_EQ(fill("{{__WS_URL:STR_C__}}|{{__VERSION:STR_C__}}"),
            "http://shop.example/a\\?b'c|1.0\\015\\012*/ evil(); /*\r\n");
  // A plain name comes out of every form as it stands.
  gen->Model.Tables[0].ObjName = "Orders";
  EXPECT_EQ(
      fill("{{__TABLE_NAME:SQL_C__}}|{{__TABLE_NAME:STR_VB__}}|{{__TABLE_NAME:ID_PAS__}}|{{__TABLE_NAME__}}"),
      "Orders|Orders|Orders|Orders\r\n");
}

TEST_F(MarkerForms, IdentifierFormsMakeValidTokensWithTheTemplatesText) {
  gen->Model.Tables[0].ObjName = "in";
  gen->Model.Tables[0].ObjClassName = "C2010";
  EXPECT_EQ(fill("{{__LOWERCASE_TABLE_NAME_DOTNET:ID_CS__}}t[] rs|{{__LOWERCASE_TABLE_NAME_DOTNET:ID_VB__}}t|"
                 "{{__NAKED_CLASS_NAME:ID_JAVA__}}GetRecords|Get{{__NAKED_CLASS_NAME:ID_JAVA__}}Records|"
                 "{{__RB_TABLE_REC_NAME:ID_RB__}}|{{__TABLE_NAME:ID_PAS__}}"),
            "in_t[] rs|int|N2010GetRecords|Get2010Records|N2010Rec|in_\r\n");
  // The gSOAP date type and the REALbasic record array take the same rule
  // as the template's identifier forms.
  gen->ServiceNamespace = "1ns";
  gen->Model.Tables[0].Fields.push_back(field("when", "datetime"));
  EXPECT_NE(fill("{{__WS_STRUCT_DEF__}}").find("N1ns__date_t      d_when;"), std::string::npos);
  EXPECT_EQ(fill("{{__WS_NAMESPACE:ID_C__}}__date_t"), "N1ns__date_t\r\n");
  EXPECT_NE(fill("{{__RB_FILL_GETRECORDSET_ARRAY__}}").find("Redim N2010RecArray(xnl.Length)"),
            std::string::npos);
}

TEST_F(MarkerForms, NamesHoldingMarkersGiveNoCode) {
  // The value of a marker without a form is searched again by the markers
  // after it; one with a form is not.
  gen->Model.Tables[0].ObjName = "{{__CPP_MEMBERS__}}";
  gen->Model.Tables[0].Fields[1].FieldName = "{{__DELPHI_2C__}}";
  const std::string text = fill(
      "{{__TABLE_NAME__}}|{{__TABLE_NAME:STR_CS__}}|{{__TABLE_NAME:STR_C__}}|{{__TABLE_NAME:STR_JAVA__}}|"
      "{{__DEFINE_FIELDS__}}|{{__JAVA_TABLE_COLUMNS__}}");
  const std::string firstDefine = "____CPP_MEMBERS_____ID";
  const std::string secondDefine = "____CPP_MEMBERS_________DELPHI_2C____";
  EXPECT_EQ(text,
            "____CPP_MEMBERS____|{{__CPP_MEMBERS__}}|\\173\\173__CPP_MEMBERS__\\175\\175|"
            "\\u007B\\u007B__CPP_MEMBERS__\\u007D\\u007D|\r\n"
            "  #define " +
                firstDefine + std::string(48 - firstDefine.size(), ' ') +
                "\"id\"\r\n"
                "  #define " +
                secondDefine + std::string(48 - secondDefine.size(), ' ') +
                "\"\\173\\173__DELPHI_2C__\\175\\175\"\r\n"
                "|\"id\", \"\\u007B\\u007B__DELPHI_2C__\\u007D\\u007D\"\r\n");
  EXPECT_EQ(text.find("printf"), std::string::npos);
  EXPECT_EQ(text.find("Delphi_DataRecord"), std::string::npos);
}

TEST_F(MarkerForms, AFormTheMarkerDoesNotHaveFailsTheFill) {
  EXPECT_THROW(fill("{{__TABLE_NAME:ID_COBOL__}}"), TemplateMarkerError);
  EXPECT_THROW(fill("{{__TABLE_NAME:SQL__}}"), TemplateMarkerError);
  EXPECT_EQ(fillError<TemplateMarkerError>("{{__DEFINE_FIELDS:STR_C__}}"),
            "The template asks for the marker {{__DEFINE_FIELDS:STR_C__}}: DEFINE_FIELDS is a block of code, "
            "which takes no form");
  // Markers of other lists and the snippet tool's own stay, with a form too;
  // so does text that only looks like a formed marker.
  EXPECT_EQ(fill("{{__AXIS_ROOT:STR_C__}} {{__TOLLERY_MEMBERS:ID_C__}} {{__TABLE_NAME:}} {{__:ID_C__}}"),
            "{{__AXIS_ROOT:STR_C__}} {{__TOLLERY_MEMBERS:ID_C__}} {{__TABLE_NAME:}} {{__:ID_C__}}\r\n");
}

TEST_F(MarkerForms, AnIdentifierThatWouldBeEmptyIsRefusedWithWhatToRename) {
  gen->Model.Tables[0].ObjName = "Orders";
  gen->Model.Tables[0].ObjClassName = "C";
  // Inside a token of the template's text an empty name is no problem.
  EXPECT_EQ(fill("Get{{__NAKED_CLASS_NAME:ID_PAS__}}Records"), "GetRecords\r\n");
  EXPECT_EQ(fillError<UnusableNameError>("unit {{__NAKED_CLASS_NAME:ID_PAS__}};"),
            "The table \"Orders\" cannot be written into generated code: its class name \"C\" gives no "
            "identifier for {{__NAKED_CLASS_NAME:ID_PAS__}}. Rename its class on the wizard's page \"Select "
            "Tables & Views\" so that the class name holds a letter or a digit after its first character.");
  gen->Model.Tables[0].ObjName = "_\n";
  EXPECT_EQ(fillError<UnusableNameError>("{{__JAVA_REC_NAME:ID_JAVA__}} rec;"),
            "The table \"_\\n\" cannot be written into generated code: its name gives no identifier for "
            "{{__JAVA_REC_NAME:ID_JAVA__}}. Rename the table in the database so that its name holds a letter "
            "or a digit.");
}

TEST_F(MarkerForms, ColumnsThatWouldShareAMemberAreRefused) {
  gen->Model.Tables[0].ObjName = "Orders";
  gen->Model.Tables[0].Fields = {field("a-b", "varchar", 5), field("a_b", "int"), field("a.b", "varchar", 5)};
  EXPECT_EQ(
      fillError<UnusableNameError>("{{__TABLE_NAME__}}"),
      "The table \"Orders\" cannot be written into generated code: its columns \"a-b\" and \"a.b\" both "
      "become the member sz_a_b. Rename one of the two columns in the database.");
  // Different classes give different members.
  gen->Model.Tables[0].Fields.pop_back();
  EXPECT_EQ(fill("{{__TABLE_NAME__}}"), "Orders\r\n");
}

}  // namespace
}  // namespace quillmar::codegen
