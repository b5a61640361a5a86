select TABLE_SCHEMA as DATABASE_NAME,
       case when EXTRA = 'auto_increment' then COLUMN_NAME else '' end as OWNER,
       TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE,
       case when CHARACTER_MAXIMUM_LENGTH > 2147483647 then 2147483647
            else coalesce(CHARACTER_MAXIMUM_LENGTH, 0) end as CHARACTER_MAXIMUM_LENGTH
from INFORMATION_SCHEMA.COLUMNS
where TABLE_SCHEMA = '{{__DB_NAME__}}'
  and length(TABLE_NAME) <= 128
  and ascii(TABLE_NAME) > 32
  and ascii(right(TABLE_NAME, 1)) > 32
order by TABLE_NAME, ORDINAL_POSITION
