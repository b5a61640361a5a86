select current_database() as "DATABASE_NAME", current_schema() as "OWNER", '{{__TABLE_NAME__}}' as "TABLE_NAME",
       a.attname as "COLUMN_NAME", a.attnum as "ORDINAL_POSITION",
       case when bt.typelem <> 0 and bt.typlen = -1 then 'ARRAY'
            when bt.typnamespace = 'pg_catalog'::regnamespace and bt.typtype <> 'c'
              then pg_catalog.format_type(bt.oid, null)
            else 'USER-DEFINED' end as "DATA_TYPE",
       coalesce(information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*),
                                                       information_schema._pg_truetypmod(a.*, t.*)),
                case when bt.oid in ('pg_catalog.varchar'::pg_catalog.regtype, 'pg_catalog.bpchar'::pg_catalog.regtype)
                     then -1 else 0 end)
         as "CHARACTER_MAXIMUM_LENGTH"
from pg_catalog.pg_attribute a
join pg_catalog.pg_type t on t.oid = a.atttypid
join pg_catalog.pg_type bt on bt.oid = case when t.typtype = 'd' then t.typbasetype else t.oid end
where a.attrelid = pg_catalog.to_regclass(pg_catalog.quote_ident(current_schema()) || '.'
                                          || pg_catalog.quote_ident('{{__TABLE_NAME__}}'))
  and current_database() = '{{__DB_NAME__}}'
  and a.attnum > 0
  and not a.attisdropped
order by a.attnum
