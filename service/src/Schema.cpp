/*
 * Holds the whole database layout as one SQL script and runs it on an open database. Lessons,
 * flashcards, courses and folders refer to one another by plain integer ids, while link tables
 * such as set_tags and folder_sets use the pair of ids as their key, so the same pair cannot be
 * stored twice. The indexes pair an owner or parent id with a position where rows are listed in
 * order.
 */
#include "Schema.h"

namespace service {

// May run on every start: IF NOT EXISTS leaves tables and rows that are already there untouched.
// For the same reason a column added to the script appears only in newly made databases; a table
// that exists keeps its old columns until an ALTER TABLE changes it.
void createSchema(Database &db) {
  // User names and emails are unique without regard to ASCII case, so "Anna" and "anna" collide,
  // while several users may have a NULL email. An answer is keyed by user and payload, so the same
  // payload from one user fits only once. Only tokens declares a foreign key, and SQLite acts on
  // its cascade only while foreign_keys is on for the connection; rows elsewhere that name a
  // deleted user stay unless they are deleted explicitly.
  db.exec(R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, email TEXT UNIQUE COLLATE NOCASE,
  password TEXT, kind TEXT NOT NULL DEFAULT 'user', created INTEGER NOT NULL, lastvisit INTEGER,
  newsletter INTEGER NOT NULL DEFAULT 0, version TEXT);
CREATE TABLE IF NOT EXISTS tokens(
  hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  device TEXT, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS languages(
  code TEXT PRIMARY KEY, name TEXT, name_pl TEXT, picture TEXT, popular INTEGER, position INTEGER);
CREATE TABLE IF NOT EXISTS categories(id INTEGER PRIMARY KEY, name TEXT, desc TEXT, position INTEGER);
CREATE TABLE IF NOT EXISTS tags(id INTEGER PRIMARY KEY, name TEXT UNIQUE, desc TEXT, category_id INTEGER);
CREATE TABLE IF NOT EXISTS courses(
  id INTEGER PRIMARY KEY, key TEXT UNIQUE, kind TEXT NOT NULL DEFAULT 'course', name TEXT, desc TEXT,
  picture TEXT, certificate TEXT, restricted INTEGER NOT NULL DEFAULT 0, position INTEGER,
  example_set INTEGER);
CREATE TABLE IF NOT EXISTS course_tags(course_id INTEGER, tag_id INTEGER, PRIMARY KEY(course_id, tag_id));
CREATE TABLE IF NOT EXISTS sets(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, short_name TEXT, desc TEXT, author_id INTEGER,
  owner_id INTEGER, private INTEGER NOT NULL DEFAULT 0, restricted INTEGER NOT NULL DEFAULT 0,
  q_lang TEXT, a_lang TEXT, picture TEXT, course_id INTEGER, position INTEGER NOT NULL DEFAULT 0,
  created INTEGER, updated INTEGER, deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sets_owner ON sets(owner_id);
CREATE INDEX IF NOT EXISTS sets_course ON sets(course_id, position);
CREATE TABLE IF NOT EXISTS set_tags(set_id INTEGER, tag_id INTEGER, PRIMARY KEY(set_id, tag_id));
CREATE TABLE IF NOT EXISTS flashcards(
  id INTEGER PRIMARY KEY, set_id INTEGER NOT NULL, position INTEGER NOT NULL,
  q_text TEXT, q_hint TEXT, q_examples TEXT, q_picture TEXT,
  a_text TEXT, a_hint TEXT, a_examples TEXT, a_picture TEXT);
CREATE INDEX IF NOT EXISTS flashcards_set ON flashcards(set_id, position);
CREATE TABLE IF NOT EXISTS folders(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, name TEXT, desc TEXT, type TEXT NOT NULL,
  course_id INTEGER, picture TEXT, position INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS folders_user ON folders(user_id, position);
CREATE TABLE IF NOT EXISTS folder_sets(
  folder_id INTEGER, set_id INTEGER, position INTEGER, PRIMARY KEY(folder_id, set_id));
CREATE TABLE IF NOT EXISTS progress(
  user_id INTEGER, flashcard_id INTEGER, box INTEGER NOT NULL, due_day INTEGER NOT NULL,
  last_day INTEGER NOT NULL, first_day INTEGER NOT NULL, hard INTEGER NOT NULL DEFAULT 0,
  rights INTEGER NOT NULL DEFAULT 0, wrongs INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(user_id, flashcard_id));
CREATE TABLE IF NOT EXISTS answers(
  user_id INTEGER, payload TEXT, flashcard_id INTEGER, note INTEGER, mode TEXT, thinking INTEGER,
  time INTEGER, received INTEGER, PRIMARY KEY(user_id, payload));
CREATE TABLE IF NOT EXISTS comments(
  id INTEGER PRIMARY KEY, set_id INTEGER, user_id INTEGER, text TEXT, created INTEGER);
CREATE TABLE IF NOT EXISTS reports(
  id INTEGER PRIMARY KEY, user_id INTEGER, kind TEXT, type TEXT, type_id TEXT, flashcard_id INTEGER,
  text TEXT, created INTEGER);
CREATE TABLE IF NOT EXISTS ocr_jobs(
  id INTEGER PRIMARY KEY, user_id INTEGER, created_ms INTEGER, status TEXT, message TEXT,
  set_id INTEGER, name TEXT, q_lang TEXT, a_lang TEXT, private INTEGER, text TEXT);
)sql");
}

} // namespace service
