-- Makes the table reachable, for reading and writing, under a name without blanks.
CREATE VIEW "{{__NEW_NAME__}}_alias" AS
SELECT * FROM "{{__OLD_NAME__}}"
WITH CHECK OPTION;
