
  {{__WS_STRUCT_NAME:ID_PAS__}} = class
  public
    i_id: Integer;
    sz_name: string;
    i_qty: Integer;
    i_f: Integer;
  end;

  {{__WS_ARRAY_CLASSNAME:ID_PAS__}} = array of {{__WS_STRUCT_NAME:ID_PAS__}};
