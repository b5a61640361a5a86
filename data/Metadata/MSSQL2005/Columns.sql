select db_name() as DATABASE_NAME, schema_name(o.schema_id) as OWNER, o.name as TABLE_NAME, c.name as COLUMN_NAME,
       c.column_id as ORDINAL_POSITION, type_name(c.user_type_id) as DATA_TYPE,
       case when c.max_length = -1 then -1
            when type_name(c.system_type_id) in ('nchar', 'nvarchar') then c.max_length / 2
            when type_name(c.system_type_id) in ('char', 'varchar', 'binary', 'varbinary') then c.max_length
            else 0 end as CHARACTER_MAXIMUM_LENGTH
from sys.columns c
join sys.objects o on o.object_id = c.object_id
where o.type in ('U', 'V')
  and db_name() = '{{__DB_NAME__}}'
  and o.name = '{{__TABLE_NAME__}}'
order by c.column_id
