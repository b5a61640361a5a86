// TWebServiceCodeGen's emitter members: each hands its language's free
// function the object at the index, the SQL type map and the settings it
// needs.

#include "codegen/cpp_emitters.h"
#include "codegen/delphi_emitters.h"
#include "codegen/gsoap_emitters.h"
#include "codegen/java_emitters.h"
#include "codegen/member_lists.h"
#include "codegen/realbasic_emitters.h"
#include "codegen/web_service_code_gen.h"

namespace quillmar::codegen {

// ---------------------------------------------------------------- C++

std::string TWebServiceCodeGen::FieldMemberName(std::string_view fieldName, int code, bool skipUnsupported) {
  return cpp::FieldMemberName(fieldName, code, skipUnsupported);
}

std::string TWebServiceCodeGen::CFieldDeclaration(std::string_view fieldName, int code, bool gsoapForm,
                                                  std::int32_t length) const {
  return cpp::CFieldDeclaration(fieldName, code, gsoapForm, length, ServiceNamespace);
}

std::string TWebServiceCodeGen::BuildStructMembers(int objectIndex, bool gsoapForm) const {
  return cpp::BuildStructMembers(object(objectIndex), TypeMap, gsoapForm, ServiceNamespace);
}

std::string TWebServiceCodeGen::BuildDefineFields(int objectIndex) const {
  return cpp::BuildDefineFields(object(objectIndex));
}

std::string TWebServiceCodeGen::BuildFillGetRecord(int objectIndex) const {
  return cpp::BuildFillGetRecord(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildListRecordMembers(int objectIndex) const {
  return cpp::BuildListRecordMembers(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildInsertStatement(int objectIndex) const {
  return cpp::BuildInsertStatement(object(objectIndex), TypeMap, ServerType);
}

std::string TWebServiceCodeGen::BuildParamBinding(int objectIndex) const {
  return cpp::BuildParamBinding(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildUpdateStatement(int objectIndex) const {
  return cpp::BuildUpdateStatement(object(objectIndex), TypeMap, ServerType);
}

std::string TWebServiceCodeGen::BuildGetColPosition(int objectIndex) const {
  return cpp::BuildGetColPosition(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildFillGetRecordSet(int objectIndex) const {
  return cpp::BuildFillGetRecordSet(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildColNameTypeStruct(int objectIndex) const {
  return cpp::BuildColNameTypeStruct(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildIncludeDirs(std::string_view prefix) {
  return cpp::BuildIncludeDirs(prefix);
}

std::string TWebServiceCodeGen::BuildIncludeDirsVs2005() { return cpp::BuildIncludeDirsVs2005(); }

std::string TWebServiceCodeGen::BuildIncludeDirsVs2005Lib() { return cpp::BuildIncludeDirsVs2005Lib(); }

// ---------------------------------------------------------------- Delphi

std::string TWebServiceCodeGen::DelphiRecordMember(std::string_view name, int code, std::int32_t length) {
  return delphi::DelphiRecordMember(name, code, length);
}

std::string TWebServiceCodeGen::DelphiToCMember(std::string_view name, int code, std::int32_t length) {
  return delphi::DelphiToCMember(name, code, length);
}

std::string TWebServiceCodeGen::CToDelphiMember(std::string_view name, int code, std::int32_t length) {
  return delphi::CToDelphiMember(name, code, length);
}

std::string TWebServiceCodeGen::DelphiStructMember(std::string_view name, int code, std::int32_t length) {
  return delphi::DelphiStructMember(name, code, length);
}

std::string TWebServiceCodeGen::BuildDelphiRecord(int objectIndex) const {
  return delphi::BuildDelphiRecord(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildDelphiToC(int objectIndex) const {
  return delphi::BuildDelphiToC(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildCToDelphi(int objectIndex) const {
  return delphi::BuildCToDelphi(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::BuildDelphiStructure(int objectIndex) const {
  return delphi::BuildDelphiStructure(object(objectIndex), TypeMap);
}

// ---------------------------------------------------------------- gSOAP

std::string TWebServiceCodeGen::BuildWsCopyMembers(int objectIndex) const {
  return gsoap::BuildWsCopyMembers(object(objectIndex), TypeMap,
                                   BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS__}}"));
}

std::string TWebServiceCodeGen::BuildWsCopyMembers2(int objectIndex) const {
  return gsoap::BuildWsCopyMembers2(object(objectIndex), TypeMap,
                                    BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS2__}}"));
}

std::string TWebServiceCodeGen::IndentLines(std::string_view text, std::string_view indentation) {
  return gsoap::IndentLines(text, indentation);
}

// ---------------------------------------------------------------- REALbasic

std::string TWebServiceCodeGen::RbSourceLine(std::string_view line) { return realbasic::RbSourceLine(line); }

std::string TWebServiceCodeGen::RbStructMember(std::string_view name, int code, std::int32_t length) {
  return realbasic::RbStructMember(name, code, length);
}

std::string TWebServiceCodeGen::BuildRbStructMembers(int objectIndex) const {
  return realbasic::BuildRbStructMembers(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::RbRecordToXmlMember(std::string_view name, int code) {
  return realbasic::RbRecordToXmlMember(name, code);
}

std::string TWebServiceCodeGen::RbDateToXmlLines(std::string_view name) {
  return realbasic::RbDateToXmlLines(name);
}

std::string TWebServiceCodeGen::BuildRbRecordToXml(int objectIndex) const {
  return realbasic::BuildRbRecordToXml(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::RbFillMember(std::string_view classTail, int fieldPosition,
                                             std::string_view name, int code) {
  return realbasic::RbFillMember(classTail, fieldPosition, name, code);
}

std::string TWebServiceCodeGen::RbFillStringMember(std::string_view classTail, int fieldPosition,
                                                   std::string_view member) {
  return realbasic::RbFillStringMember(classTail, fieldPosition, member);
}

std::string TWebServiceCodeGen::RbFillScalarMember(std::string_view classTail, int fieldPosition,
                                                   std::string_view member, FieldTypeClass typeClass) {
  return realbasic::RbFillScalarMember(classTail, fieldPosition, member, typeClass);
}

std::string TWebServiceCodeGen::RbFillDateMember(std::string_view classTail, int fieldPosition,
                                                 std::string_view member) {
  return realbasic::RbFillDateMember(classTail, fieldPosition, member);
}

std::string TWebServiceCodeGen::RbFillDatePart(std::string_view classTail, std::string_view member,
                                               std::string_view part) {
  return realbasic::RbFillDatePart(classTail, member, part);
}

std::string TWebServiceCodeGen::BuildRbFillRecordSet(int objectIndex) const {
  return realbasic::BuildRbFillRecordSet(object(objectIndex), TypeMap, ClassNameTail(objectIndex));
}

// ---------------------------------------------------------------- member lists and Java

std::string TWebServiceCodeGen::BuildTableFields(int objectIndex, char language) const {
  return BuildMemberList(object(objectIndex), TypeMap, language);
}

std::string TWebServiceCodeGen::BuildJavaColumns(int objectIndex) const {
  return java::BuildJavaColumns(object(objectIndex), TypeMap);
}

std::string TWebServiceCodeGen::CapitalizeParts(std::string_view text) { return java::CapitalizeParts(text); }

std::string TWebServiceCodeGen::JavaRecordName(std::string_view text) { return java::JavaRecordName(text); }

std::string TWebServiceCodeGen::FieldPropertyName(std::string_view name, int code, bool skipUnsupported) {
  return java::FieldPropertyName(name, code, skipUnsupported);
}

}  // namespace quillmar::codegen
