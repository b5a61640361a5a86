    function Get{{__NAKED_CLASS_NAME:ID_PAS__}}RecordSet(const where_phrase: string): {{__WS_ARRAY_CLASSNAME:ID_PAS__}};
    function Delete{{__NAKED_CLASS_NAME:ID_PAS__}}Records(const where_phrase: string): Integer;
    function Create{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const rec: {{__WS_STRUCT_NAME:ID_PAS__}}): Integer;
    function Update{{__NAKED_CLASS_NAME:ID_PAS__}}Record(const rec: {{__WS_STRUCT_NAME:ID_PAS__}}; const where_phrase: string): Integer;
