select table_name as "TABLE_NAME", table_type as "TABLE_TYPE"
from information_schema.tables
where table_catalog = '{{__DB_NAME__}}'
  and table_schema = current_schema()
  and table_type = 'BASE TABLE'
order by table_name
