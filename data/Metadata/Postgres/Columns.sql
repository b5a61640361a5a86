select pg_catalog.current_database() as "DATABASE_NAME", pg_catalog.current_schema() as "OWNER", '{{__TABLE_NAME__}}' as "TABLE_NAME",
       a.attname as "COLUMN_NAME", a.attnum as "ORDINAL_POSITION",
       case when bt.typelem OPERATOR(pg_catalog.<>) 0 and bt.typlen OPERATOR(pg_catalog.=) -1 then 'ARRAY'
            when bt.typnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace
                 and bt.typtype OPERATOR(pg_catalog.<>) 'c'
              then pg_catalog.format_type(bt.oid, null)
            else 'USER-DEFINED' end as "DATA_TYPE",
       coalesce(information_schema._pg_char_max_length(information_schema._pg_truetypid(a.*, t.*),
                                                       information_schema._pg_truetypmod(a.*, t.*)),
                case when bt.oid OPERATOR(pg_catalog.=) any (array['pg_catalog.varchar'::pg_catalog.regtype,
                                                                   'pg_catalog.bpchar'::pg_catalog.regtype])
                     then -1 else 0 end)
         as "CHARACTER_MAXIMUM_LENGTH"
from pg_catalog.pg_attribute a
join pg_catalog.pg_type t on t.oid OPERATOR(pg_catalog.=) a.atttypid
join pg_catalog.pg_type bt
  on bt.oid OPERATOR(pg_catalog.=) case when t.typtype OPERATOR(pg_catalog.=) 'd' then t.typbasetype else t.oid end
where a.attrelid OPERATOR(pg_catalog.=)
        pg_catalog.to_regclass(pg_catalog.quote_ident(pg_catalog.current_schema()) OPERATOR(pg_catalog.||) '.'
                               OPERATOR(pg_catalog.||) pg_catalog.quote_ident('{{__TABLE_NAME__}}'))
  and pg_catalog.current_database() OPERATOR(pg_catalog.=) '{{__DB_NAME__}}'
  and a.attnum OPERATOR(pg_catalog.>) 0
  and not a.attisdropped
order by a.attnum
