#pragma once

// The generator's data model and what the wizard does with it: the loading
// rule that names, numbers and selects the objects of a freshly read model,
// the identifier rule, the naming operations of the "Classes & Modules"
// menu, selection and read-only marks keyed by ObjID, the counts, the small
// look-ups of one object, and the refresh of the user-defined structures
// after the structure editor changed them.
//
// Plain data and text work: reading a model from a database is the schema
// side's (schema/model_loader.h), reading one from a metadata document
// schema/metadata_document.h's.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "schema/data_model.h"
#include "schema/structure_source.h"

namespace quillmar::codegen {

class GeneratorModel {
 public:
  schema::ArrayOfTables Tables;

  // The 21 characters blank . " : ; } { [ ] ! @ $ % ^ & * ( ) ` - # each
  // replaced by "_".
  static std::string MakeIdentifier(std::string_view text);

  // The source of the structure list and members that GetTables reads; none
  // for a model that stays as it is. Not owned.
  void SetDataModule(schema::StructureSource* dataModule) noexcept { m_dataModule = dataModule; }

  // Each changes the class name tail and the module name of every object
  // among the first CountObjects() that does not bear a system name.
  void UppercaseNames();
  void LowercaseNames();
  void CapitalizeFirstLetter();
  void CapitalizeAfterUnderscore();
  void RemoveUnderscores();
  void RemoveString(std::string_view text);
  void ReplaceString(std::string_view find, std::string_view replacement);
  void ResetNames();

  bool IsSelected(std::int32_t objectId) const;
  void SetSelected(std::int32_t objectId, bool selected);
  // Whole lists in one pass over the objects (the wizard's rows, thousands
  // of them, would otherwise search the objects once per row):
  // IsSelected of every ObjID, and SetSelected of every ObjID the map holds.
  std::unordered_map<std::int32_t, bool> SelectionById() const;
  void SetSelection(const std::unordered_map<std::int32_t, bool>& selection);
  void SetReadOnly(std::int32_t objectId, bool readOnly);

  // Places the structures of "UDS.dat" again after the data module's last
  // table and view counts, then hands out Tables. Objects that existed keep
  // everything but the name; a structure added at the end gets its place as
  // ObjID, the class and module names of its name and the members of its
  // grid file, and stays unselected. Without a data module Tables is handed
  // out as it is.
  void GetTables(schema::ArrayOfTables& tables);

  int CountTables() const;
  int CountViews() const;
  int CountUserStructures() const;
  int CountObjects() const;

  // Look-ups of the object at an index into Tables; std::out_of_range for an
  // index outside it.
  std::string ClassNameTail(int objectIndex) const;
  std::string GetObjName(int objectIndex) const;
  std::string GetObjClassName(int objectIndex) const;
  std::string GetObjModuleName(int objectIndex) const;
  int GetLastFieldIndex(int objectIndex) const;

  // The loading rule for a model as the database listing gives it: every
  // object selected, numbered by its place (ObjID), and named after ObjName
  // with blanks as "_" (class "C" + name, module name).
  static void ApplyLoadingRule(schema::ArrayOfTables& model);

  // The data module given to SetDataModule, or none.
  schema::StructureSource* DataModule() const noexcept { return m_dataModule; }

  // The object at an index into Tables; std::out_of_range for an index
  // outside it.
  const schema::TableView_record& object(int objectIndex) const;

 private:
  template <class Change>
  void renameObjects(Change change);

  schema::StructureSource* m_dataModule = nullptr;
};

}  // namespace quillmar::codegen
