select db_name() as DATABASE_NAME, schema_name(t.schema_id) as OWNER, t.name as TABLE_NAME, i.name as KEY_NAME,
       c.name as COLUMN_NAME
from sys.indexes i
join sys.tables t on t.object_id = i.object_id
join sys.index_columns ic on ic.object_id = i.object_id and ic.index_id = i.index_id
join sys.columns c on c.object_id = ic.object_id and c.column_id = ic.column_id
where i.is_primary_key = 1
  and db_name() = '{{__DB_NAME__}}'
  and t.name = '{{__TABLE_NAME__}}'
order by ic.key_ordinal
