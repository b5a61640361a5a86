// Stand-in of the Delphi wrapper of a generated library of several tables
// (the document snippet_names.Xml): this head, one filled
// Pq7Tables_types.tpl per table, "implementation", one filled
// Pq7Tables_bodies.tpl per table, and "end.".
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
