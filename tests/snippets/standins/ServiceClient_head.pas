// Stand-in of the unit the WSDL importer writes for a service: this head,
// the tables' part, and ServiceClient_tail.pas. The part is
// ServiceClient_orders.pas, or for the tables of snippet_names.Xml one
// filled names/ServiceClient_types.tpl per table, the interface's head, and
// one filled names/ServiceClient_methods.tpl per table.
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
