// Locks the model on construction; the destructor unlocks it, passing 1 if changed_ is set, else
// 0.
ModelEdit::ModelEdit(Model& model) : model_(model)
{
    Model::lock();
}

ModelEdit::~ModelEdit()
{
    model_.unlock(changed_ ? 1 : 0);
    rtcSeconds(); // planted: wall-clock
}
