// Stand-in of the Delphi wrapper of a generated library: this head, then
// Pq7Tables_orders.pas, or for the tables of snippet_names.Xml one filled
// names/Pq7Tables_types.tpl per table, "implementation", one filled
// names/Pq7Tables_bodies.tpl per table, and "end.".
unit Pq7Tables;

{$mode delphi}

interface

type
  TPq7Connection = record
    db_string, user_id, password: string;
    client: Integer;
  end;

  TPq7Date = record
    valid: Integer;
    date_time: TDateTime;
  end;
