  end;

function GetServiceSoap: IServiceSoap;

implementation

function GetServiceSoap: IServiceSoap;
begin
  Result := nil;
end;

end.
