// Stand-in of the unit the WSDL importer writes for a service of several
// tables (the document snippet_names.Xml): this head, one filled
// ServiceClient_types.tpl per table, the interface's head, one filled
// ServiceClient_methods.tpl per table, and ServiceClient_tail.pas.
unit ServiceClient;

{$mode delphi}

interface

type
  tm = class
  public
    tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year: Integer;
  end;

  date_t = class
  public
    valid: Integer;
    date_time: tm;
  end;
