select table_catalog as "DATABASE_NAME", table_schema as "OWNER", table_name as "TABLE_NAME",
       column_name as "COLUMN_NAME", ordinal_position as "ORDINAL_POSITION", data_type as "DATA_TYPE",
       coalesce(character_maximum_length, 0) as "CHARACTER_MAXIMUM_LENGTH"
from information_schema.columns
where table_catalog = '{{__DB_NAME__}}'
  and table_schema = current_schema()
  and table_name = '{{__TABLE_NAME__}}'
order by ordinal_position
