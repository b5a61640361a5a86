// Stand-in of the list view the Delphi samples fill.
unit ComCtrls;

{$mode delphi}

interface

uses
  Classes;

type
  TListItem = class
  public
    Caption: string;
    SubItems: TStringList;
    constructor Create;
    destructor Destroy; override;
  end;

  TListItems = class
  public
    function Add: TListItem;
  end;

  TListView = class
  public
    Items: TListItems;
  end;

implementation

constructor TListItem.Create;
begin
  inherited Create;
  SubItems := TStringList.Create;
end;

destructor TListItem.Destroy;
begin
  SubItems.Free;
  inherited Destroy;
end;

function TListItems.Add: TListItem;
begin
  Result := TListItem.Create;
end;

end.
