/*
 * Writes the C# code and the XAML of a page from the record in the layout module. The public
 * fragment and Build methods first fetch the record again for the requested layout; the Build
 * methods then put the generated pieces into the markers of template files. GenerateCSharp and
 * GenerateXaml each run one Build method on a fresh generator and store the result under Data. The
 * same name is converted differently for C#, SQL and XAML, so the right helper depends on where
 * the text lands. Page values that cannot give usable code throw PageValueError before an output
 * file is replaced.
 */
#include "silver/silver_code_gen.h"

#include <vector>

#include "codegen/code_names.h"
#include "codegen/sql_type_map.h"
#include "silver/comma_text.h"
#include "silver/silver_text.h"

namespace quillmar::silver {

namespace {

// Fragments end their lines with CR alone; generateFile passes the finished text through
// TemplateLines before it is written.
constexpr char kCr = '\r';
constexpr std::string_view kDq = "\"";

// The master row's key between single quotes in the detail query: its single
// quotes doubled, so a key holding one stays one SQL string.
constexpr std::string_view kQuotedKey = "\" + key.Replace(\"'\", \"''\") + \"";

// One fragment line: its tabs, its text and the CR that ends it.
void line(std::string& out, int tabs, std::string_view text) {
  out.append(static_cast<std::size_t>(tabs), '\t');
  out += text;
  out += kCr;
}

// The text is escaped first and enclosed afterwards; the other way round the enclosing quotes
// would be escaped too.
std::string literal(std::string_view text) {
  return std::string(kDq) + CSharpStringLiteralText(text) + std::string(kDq);
}

// The join rule: entries separated by ", ", each as a C# string literal when
// quoted, else as it stands.
std::string joinLiterals(const std::vector<std::string>& entries) {
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += literal(entries[i]);
  }
  return joined;
}

// For entries that already have their final form, such as numbers and SQL names; nothing is
// escaped here.
std::string joinPlain(const std::vector<std::string>& entries) {
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += entries[i];
  }
  return joined;
}

// Accepts "120", "-5" and "007"; refuses "", "-", "+5" and "1.5".
bool isWholeNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string joinWidths(const std::vector<std::string>& widths, const std::string& table) {
  // Widths go into an int[] initializer without quotes, so other text would become part of the C#
  // code. An empty entry is refused as well, while an empty list passes and gives an empty
  // initializer.
  for (const std::string& width : widths) {
    if (!isWholeNumber(width))
      throw PageValueError("The column width \"" + width + "\" of the table " + table +
                           " is not a whole number.");
  }
  return joinPlain(widths);
}

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// A table or field name in SQL text, for the server of its table: as it
// stands when it is a plain identifier, otherwise delimited, so that it
// still names the real object. An empty name (a relation never chosen)
// stays empty.
std::string sqlName(std::string_view name, std::int32_t serverType) {
  return name.empty() ? std::string() : codegen::SqlColumnName(name, serverType);
}

std::string joinSqlNames(const std::vector<std::string>& names, std::int32_t serverType) {
  std::vector<std::string> quoted;
  quoted.reserve(names.size());
  // Delimiters added here may be characters that C# has to escape, so the caller must still turn
  // the finished query into a literal.
  for (const std::string& name : names) quoted.push_back(codegen::SqlColumnName(name, serverType));
  return joinPlain(quoted);
}

// The binding paths of the grid's columns: the record class's members.
std::vector<std::string> memberNames(const std::vector<std::string>& fields) {
  // One member per field in the same order, because the grid matches captions, formats and widths
  // to it by position.
  std::vector<std::string> members;
  members.reserve(fields.size());
  for (const std::string& field : fields) members.push_back(ClrIdentifier(field));
  return members;
}

// Two different tables of the layout whose names take the same form in the
// code would share its proxy methods and record class.
void checkDistinctCodeNames(const XamlPageData& page) {
  // Starting the inner loop at a + 1 compares each pair once: 0-1, 0-2 and 1-2 for three tables.
  // Names left in slots beyond TableCount by a larger layout do not matter.
  for (int a = 0; a < page.TableCount; ++a) {
    for (int b = a + 1; b < page.TableCount; ++b) {
      const std::string& first = page.TableNames[at(a)];
      const std::string& second = page.TableNames[at(b)];
      if (first != second && CSharpNamePart(first) == CSharpNamePart(second))
        throw PageValueError(
            "The tables \"" + first + "\" and \"" + second + "\" of the page both take the name " +
            CSharpNamePart(first) +
            " in the code. Rename one of them in the database so that the two names differ in "
            "their letters, digits or \"_\", and read the schema again.");
    }
  }
}

// A namespace or service name the code options dialog would refuse gives
// code that does not compile, wherever the page got it from: refused with
// the dialog's own reason.
void checkCodeOptions(const XamlPageData& page) {
  // CodeOptionsProblem answers an empty text when both names are acceptable.
  if (const std::string problem = CodeOptionsProblem(page.Namespace, page.ServiceName); !problem.empty())
    throw PageValueError(problem);
}

void checkLayout(std::uint8_t layout) {
  // GetPageData ignores an unknown layout without a word, so the generator would go on with the
  // record of an earlier one.
  if (LayoutTableCount(layout) == 0)
    throw std::out_of_range("Layout " + std::to_string(layout) + " is not a page layout");
}

}  // namespace

// The parameter is moved from, so the template folder is built from the member. That needs
// m_programFolder declared before m_templateFolder in the class, since members are initialized in
// declaration order. The empty last part makes the path end in a separator.
TSilverCodeGen::TSilverCodeGen(TLayoutDM& layoutDM, std::filesystem::path programFolder)
    : m_layoutDM(layoutDM),
      m_programFolder(std::move(programFolder)),
      m_templateFolder(m_programFolder / "Data" / "Silver" / "") {}

void TSilverCodeGen::Init() {
  // Gives the generator a complete record to start from; the Build methods and fragments replace
  // it with that of their own layout.
  m_layoutDM.GetPageData(0, m_pageData);
  m_templateFolder = m_programFolder / "Data" / "Silver" / "";
}

void TSilverCodeGen::refresh(std::uint8_t layout) {
  checkLayout(layout);
  // This also changes the layout module itself: its TableCount and GridPos now describe this
  // layout.
  m_layoutDM.GetPageData(layout, m_pageData);
}

std::string TSilverCodeGen::readTemplate(const std::string& fileName) const {
  const std::filesystem::path path = m_templateFolder / fileName;
  try {
    // An error of another type is not reworded and passes through to the caller.
    return TemplateLines(codegen::ReadTemplateFile(path));
  } catch (const codegen::TemplateFileError&) {
    // This generator's report names the path without quotes.
    throw TemplateFileError("Cannot open file " + path.string());
  }
}

std::string TSilverCodeGen::ConstructTableParams(std::uint8_t layout) {
  refresh(layout);
  // The leading CR makes the first generated line start on a line of its own, wherever the marker
  // stands in the template.
  std::string out(1, kCr);
  const int tables = m_pageData.TableCount;
  for (int t = 0; t < tables; ++t) {
    const std::string& table = m_pageData.TableNames[at(t)];
    const std::int32_t serverType = m_pageData.ServerTypes[at(t)];
    const std::vector<std::string> fields = SplitCommaText(m_pageData.FieldNames[at(t)]);
    // A table with no chosen field selects every column and sorts by none.
    const std::string selected = fields.empty() ? "*" : joinSqlNames(fields, serverType);
    // Table Orders with the plain names Id and Name gives "Select Id, Name from Orders ". The
    // blank at the end is needed because the generated page appends its filter and sort order to
    // this text. The whole query becomes one literal, which also escapes any delimiters in the
    // names.
    line(out, 4,
         "new VeskTableParams( " +
             literal("Select " + selected + " from " + sqlName(table, serverType) + " ") + ",");
    line(out, 4,
         "new string[] { " + joinLiterals(SplitCommaText(m_pageData.Captions[at(t)])) + " }, // Captions");
    line(out, 4, "new string[] { " + joinLiterals(memberNames(fields)) + " }, // Field names");
    line(out, 4,
         "new string[] { " + joinLiterals(SplitCommaText(m_pageData.Formats[at(t)])) + " }, // Formatting");
    line(out, 4,
         "new int[] { " + joinWidths(SplitCommaText(m_pageData.Widths[at(t)]), table) +
             " }, // Column widths ");
    line(out, 4, std::to_string(m_pageData.PageSizes[at(t)]) + ", // Page size");
    // The sort column goes into the query's order by and filter.
    line(out, 4,
         literal(fields.empty() ? std::string() : sqlName(fields.front(), serverType)) +
             ", // initial sort column");
    // The bracket closes the VeskTableParams opened for this table. The comma separates it from
    // the next one, so the last table goes without.
    line(out, 4, t + 1 == tables ? "\"\")  // Initial filter" : "\"\"), // Initial filter");
  }
  return out;
}

std::string TSilverCodeGen::perTable(std::uint8_t layout, const TableLines& lines) {
  // Fetched once for the whole loop, so all tables come from the same record. The callback gets
  // the table's name in its code form and its index from 0 as text.
  refresh(layout);
  std::string out(1, kCr);
  for (int t = 0; t < m_pageData.TableCount; ++t)
    lines(out, CSharpNamePart(m_pageData.TableNames[at(t)]), std::to_string(t));
  return out;
}

std::string TSilverCodeGen::SetupAsyncHandlers(std::uint8_t layout) {
  // The names built here must match the methods that RecordCountAsyncCompleted and
  // GetRecordSetAsyncCompleted write. For Orders, the event GetOrdersRecordCountCompleted is tied
  // to VeskService_GetOrdersRecordCountCompleted; a change in one place alone gives a page that
  // does not compile.
  return perTable(layout, [](std::string& out, const std::string& name, const std::string&) {
    line(out, 3,
         "VeskService.Get" + name + "RecordCountCompleted += new EventHandler<Get" + name +
             "RecordCountCompletedEventArgs>(VeskService_Get" + name + "RecordCountCompleted);");
    line(out, 3,
         "VeskService.Get" + name + "RecordSetCompleted += new EventHandler<Get" + name +
             "RecordSetCompletedEventArgs>(VeskService_Get" + name + "RecordSetCompleted);");
  });
}

std::string TSilverCodeGen::RecordCountFirstTable(std::uint8_t layout) {
  refresh(layout);
  // Asks for the first table alone, since the detail tables depend on a selected master row and
  // are requested by the code of FillTable2 and FillTable3. Unlike the other fragments it has no
  // CR or tabs around it, so it stands exactly where its marker does.
  return "VeskService.Get" + CSharpNamePart(m_pageData.TableNames[0]) + "RecordCountAsync(\"\", \"\");";
}

std::string TSilverCodeGen::RecordCountAsyncCompleted(std::uint8_t layout) {
  // Each table gets a handler of its own with its index written in as a constant, so the generated
  // method need not find out which table the answer belongs to.
  return perTable(layout, [](std::string& out, const std::string& name, const std::string& i) {
    line(out, 2,
         "void VeskService_Get" + name + "RecordCountCompleted(object sender, Get" + name +
             "RecordCountCompletedEventArgs e)");
    line(out, 2, "{");
    line(out, 3, " VeskTable[" + i + "].VeskTotalCount = e.Result;");
    line(out, 3, " VeskSetPageSize(" + i + ", ref VeskPageSelector[" + i + "]);");
    line(out, 2, "}");
  });
}

std::string TSilverCodeGen::GetRecordSetAsyncCompleted(std::uint8_t layout) {
  return perTable(layout, [](std::string& out, const std::string& name, const std::string& i) {
    line(out, 2,
         "void VeskService_Get" + name + "RecordSetCompleted(object sender, Get" + name +
             "RecordSetCompletedEventArgs e)");
    line(out, 2, "{");
    // The test is part of the generated page: calling ToList on a null result would throw there,
    // so the grid is emptied instead.
    line(out, 3, " if (e.Result != null)");
    line(out, 3, "  {");
    line(out, 3, "   VeskGrid[" + i + "].ItemsSource = e.Result.ToList();");
    line(out, 3,
         "   VeskGrid[" + i +
             "].SelectionChanged += new SelectionChangedEventHandler(VeskGrid_SelectionChanged);");
    line(out, 3, "  }");
    line(out, 3, " else VeskEmptyGrids(" + i + ");");
    line(out, 2, "}");
  });
}

// One case of a request switch per table: the request, then break.
std::string TSilverCodeGen::requestCases(std::uint8_t layout, std::string_view request,
                                         std::string_view arguments) {
  // The views and the lambda are used only while perTable runs, so capturing by reference is
  // enough.
  return perTable(layout, [&](std::string& out, const std::string& name, const std::string& i) {
    line(out, 4, "case " + i + ":");
    line(out, 4, "VeskService.Get" + name + std::string(request) + std::string(arguments));
    line(out, 4, "break;");
  });
}

std::string TSilverCodeGen::GetRecordSetAsync(std::uint8_t layout) {
  // The arguments are C# source, not values: index, filter, order_by and start have to exist in
  // the template method around the marker. The cases differ only in the service method they call,
  // because the table is picked by index at run time.
  return requestCases(
      layout, "RecordSetAsync",
      "(\"\", VeskTable[index].VeskSql + filter + order_by, start, VeskTable[index].VeskPageSize);");
}

std::string TSilverCodeGen::RecordCountAsync(std::uint8_t layout) {
  return requestCases(layout, "RecordCountAsync", "(\"\", VeskTable[index].VeskFilter);");
}

// The five lines that load the detail table of grid index master + 1 for the
// selected row of grid index master, by the relation pair that begins at
// the relation index.
std::string TSilverCodeGen::detailFill(int master, int relation) const {
  // The detail table is the next grid after its master. Master 0 goes with relation fields 0 and
  // 1, master 1 with fields 2 and 3, the first of each pair being the master's key.
  const std::string masterName = CSharpNamePart(m_pageData.TableNames[at(master)]);
  const std::string& detailTable = m_pageData.TableNames[at(master + 1)];
  const std::int32_t detailServer = m_pageData.ServerTypes[at(master + 1)];
  const std::string detailName = CSharpNamePart(detailTable);
  // The key is a member of the master's record class, the related field a
  // column of the detail table in its SQL.
  const std::string key = CSharpIdentifier(m_pageData.RelationFields[at(relation)]);
  const std::string related =
      CSharpStringLiteralText(sqlName(m_pageData.RelationFields[at(relation + 1)], detailServer));
  const std::string detail = std::to_string(master + 1);
  // These are variables of the template's code, one per master grid, so a renaming there has to be
  // followed here.
  const std::string item = master == 0 ? "item" : "item2";

  std::string out(1, kCr);
  line(out, 6, "C" + masterName + "Data data = (C" + masterName + "Data)" + item + ";");
  line(out, 6, "string key = data." + key + ";");
  // The quotes of the C# literal are written by hand, and kQuotedKey closes it, adds the key and
  // opens it again. For the column OrderId the page holds " where OrderId='" + key.Replace("'",
  // "''") + "' ", so the key O'Neil reaches the SQL as 'O''Neil'.
  line(out, 6,
       "VeskService.Get" + detailName + "RecordCountAsync(\"\", \" where " + related + "='" +
           std::string(kQuotedKey) + "' \");");
  // Replaces the query the detail table was constructed with, so later record requests, which
  // start from VeskSql, stay with the selected master row.
  line(out, 6,
       "VeskTable[" + detail + "].VeskSql = \"Select * from " +
           CSharpStringLiteralText(sqlName(detailTable, detailServer)) + " where " + related + "='" +
           std::string(kQuotedKey) + "' \";");
  line(out, 6, "VeskSetPageData(" + detail + ");");
  return out;
}

std::string TSilverCodeGen::FillTable2(std::uint8_t layout) {
  refresh(layout);
  // Layout 3 has no second table, so its marker is filled with nothing.
  return layout == 3 ? std::string() : detailFill(0, 0);
}

std::string TSilverCodeGen::FillTable3(std::uint8_t layout) {
  refresh(layout);
  // Only layout 0 has a third table. Its master is table 2, hence grid index 1 and the relation
  // pair that begins at 2.
  return layout == 0 ? detailFill(1, 2) : std::string();
}

std::string TSilverCodeGen::BuildPageCode(std::uint8_t layout) {
  refresh(layout);
  // Both checks come before the template is read, so a page with unusable names is reported even
  // if the template is missing.
  checkCodeOptions(m_pageData);
  checkDistinctCodeNames(m_pageData);
  const std::string text = readTemplate("VeskPage.cs");
  // Each fragment requests the page record of the layout again.
  const std::vector<MarkerValue> markers = {
      {"{{__SILVER_TABLE_COUNT__}}", std::to_string(m_pageData.TableCount)},
      {"{{__SILVER_CONSTRUCT_TABLE_PARAMS__}}", ConstructTableParams(layout)},
      {"{{__SILVER_SETUP_ASYNC_HANDLERS__}}", SetupAsyncHandlers(layout)},
      {"{{__SILVER_RECORD_COUNT_FIRST_TABLE__}}", RecordCountFirstTable(layout)},
      {"{{__SILVER_RECORD_COUNT_ASYNC_COMPLETED__}}", RecordCountAsyncCompleted(layout)},
      {"{{__SILVER_GET_RECORD_SET_ASYNC_COMPLETED__}}", GetRecordSetAsyncCompleted(layout)},
      {"{{__SILVER_GET_RECORD_SET_ASYNC__}}", GetRecordSetAsync(layout)},
      {"{{__SILVER_RECORD_COUNT_ASYNC__}}", RecordCountAsync(layout)},
      {"{{__SILVER_FILL_TABLE2__}}", FillTable2(layout)},
      {"{{__SILVER_FILL_TABLE3__}}", FillTable3(layout)},
      {"{{__SILVER_NAMESPACE__}}", CSharpDottedName(m_pageData.Namespace)},
      {"{{__SILVER_SERVICE_NAME__}}", CSharpIdentifier(m_pageData.ServiceName)},
  };
  return FillMarkers(text, markers);
}

std::string TSilverCodeGen::BuildTableXaml(std::uint8_t layout, int tableNumber) {
  // Has to be tested here, because fillTableXaml uses the number less one as an array index
  // without a check.
  if (tableNumber < 1 || tableNumber > TLayoutDM::kGridCount)
    throw std::out_of_range("Table number " + std::to_string(tableNumber) + " is out of range");
  refresh(layout);
  checkCodeOptions(m_pageData);
  return fillTableXaml(readTemplate("VeskTable.Xaml"), tableNumber);
}

std::string TSilverCodeGen::fillTableXaml(std::string_view text, int tableNumber) const {
  // Relies on the caller having refreshed the record, since the cell and the settings below are
  // read as they stand.
  const std::size_t t = at(tableNumber - 1);
  const GridCell& cell = m_pageData.GridPos[t];
  const auto visibility = [](bool shown) { return std::string(shown ? "Visible" : "Collapsed"); };
  // The SP numbers run on from table to table: 1 and 2 for table 1, 3 and 4 for table 2, 5 and 6
  // for table 3, so no two tables share one. The tag counts from 0 like the indices in the C#
  // fragments, while the table index counts from 1. Captions and names pass through
  // XamlAttributeText because they end up inside attributes.
  const std::vector<MarkerValue> markers = {
      {"{{__XAML_MAIN_CAPTION__}}", XamlAttributeText(m_pageData.MainCaption)},
      {"{{__XAML_VESKTABLE_INDEX__}}", std::to_string(tableNumber)},
      {"{{__XAML_SP1_INDEX__}}", std::to_string(2 * tableNumber - 1)},
      {"{{__XAML_SP2_INDEX__}}", std::to_string(2 * tableNumber)},
      {"{{__XAML_VESKGRID_ROW__}}", std::to_string(cell.Row)},
      {"{{__XAML_VESKGRID_COL__}}", std::to_string(cell.Col)},
      {"{{__XAML_VESKGRID_ROW_SPAN__}}", std::to_string(cell.RowSpan)},
      {"{{__XAML_VESKGRID_COL_SPAN__}}", std::to_string(cell.ColSpan)},
      {"{{__XAML_VESKTABLE_CAPTION__}}", XamlAttributeText(m_pageData.GridCaptions[t])},
      {"{{__XAML_TAG__}}", std::to_string(tableNumber - 1)},
      {"{{__XAML_FILTER_VIS__}}", visibility(m_pageData.ShowFilter[t])},
      {"{{__XAML_NAV_VIS__}}", visibility(m_pageData.ShowAllNav[t])},
      {"{{__SILVER_NAMESPACE__}}", XamlAttributeText(ClrDottedName(m_pageData.Namespace))},
      {"{{__SILVER_SERVICE_NAME__}}", XamlAttributeText(ClrIdentifier(m_pageData.ServiceName))},
  };
  return FillMarkers(text, markers);
}

std::string TSilverCodeGen::BuildXaml(std::uint8_t layout) {
  refresh(layout);
  checkCodeOptions(m_pageData);
  // One reading of the table part serves every table of the layout.
  const std::string tableText = readTemplate("VeskTable.Xaml");
  std::string parts;
  // Filled parts are joined in table order. They are finished XAML, so they go into the layout
  // template below without attribute escaping.
  for (int k = 1; k <= m_pageData.TableCount; ++k) parts += fillTableXaml(tableText, k);
  static constexpr std::array<const char*, TLayoutDM::kLayoutCount> kLayoutTemplates = {
      "3Tables.Xaml", "2TablesH.Xaml", "2TablesV.Xaml", "1Table.Xaml"};
  // The file names stand in the order of the layout numbers. Indexing needs no check, since
  // refresh has already thrown for a layout above 3.
  const std::string text = readTemplate(kLayoutTemplates[layout]);
  const std::vector<MarkerValue> markers = {
      {"{{__XAML_TABLE_DEF__}}", parts},
      {"{{__XAML_MAIN_CAPTION__}}", XamlAttributeText(m_pageData.MainCaption)},
      {"{{__SILVER_NAMESPACE__}}", XamlAttributeText(ClrDottedName(m_pageData.Namespace))},
      {"{{__SILVER_SERVICE_NAME__}}", XamlAttributeText(ClrIdentifier(m_pageData.ServiceName))},
  };
  return TemplateLines(FillMarkers(text, markers));
}

namespace {

// One generation with a generator of its own, written to Data/<fileName>.
std::string generateFile(TLayoutDM& layoutDM, const std::filesystem::path& programFolder,
                         const char* fileName, std::string (TSilverCodeGen::*build)(std::uint8_t),
                         std::uint8_t layout) {
  TSilverCodeGen generator(layoutDM, programFolder);
  generator.Init();
  // The pointer to member selects which Build method runs. The text is complete before ReplaceFile
  // is called, so a page that is refused or a template that cannot be read leaves the earlier
  // output as it was.
  const std::string text = TemplateLines((generator.*build)(layout));
  ReplaceFile(programFolder / "Data" / fileName, text);
  return text;
}

}  // namespace

// Answers the same text that it stores in Data/SilverCode.cs, so the caller need not read the file
// back.
std::string GenerateCSharp(TLayoutDM& layoutDM, const std::filesystem::path& programFolder,
                           std::uint8_t layout) {
  return generateFile(layoutDM, programFolder, "SilverCode.cs", &TSilverCodeGen::BuildPageCode, layout);
}

std::string GenerateXaml(TLayoutDM& layoutDM, const std::filesystem::path& programFolder,
                         std::uint8_t layout) {
  // Shares the steps of the C# generation; just the output file and the Build method differ, and
  // BuildXaml does not compare the tables' code names.
  return generateFile(layoutDM, programFolder, "XamlCode.Xaml", &TSilverCodeGen::BuildXaml, layout);
}

}  // namespace quillmar::silver
