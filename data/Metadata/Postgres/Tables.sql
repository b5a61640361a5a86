select table_name as "TABLE_NAME", table_type as "TABLE_TYPE"
from information_schema.tables
where table_catalog OPERATOR(pg_catalog.=) '{{__DB_NAME__}}'
  and table_schema OPERATOR(pg_catalog.=) pg_catalog.current_schema()
  and table_type OPERATOR(pg_catalog.=) 'BASE TABLE'
order by table_name
